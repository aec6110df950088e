#pragma once
// A folder's sync that answers as a file system of the test's choosing would, so that a test can
// see what a save makes of a folder sync the file system does not offer (some network and FUSE
// mounts answer EINVAL or ENOTSUP) or that fails (EIO), on the file system the tests run on.
//
// A save (replace_file_by_sibling, core/file_io.h) syncs the target's folder after the rename.
// A test program that links scripted_folder_sync.cpp defines fsync itself, ahead of the C
// library's, and hands every call on to the kernel; while a t_scripted_folder_sync lives, a sync
// of a folder is answered with the scripted error instead (a file's sync still reaches the
// kernel). The program under test is the one that ships: nothing in it knows of this.
class t_scripted_folder_sync {
public:
    // `error`: the errno every sync of a folder answers from now on; 0 hands it on to the kernel
    // (the syncs are still counted).
    explicit t_scripted_folder_sync(int error);
    ~t_scripted_folder_sync();
    t_scripted_folder_sync(const t_scripted_folder_sync&) = delete;
    t_scripted_folder_sync& operator=(const t_scripted_folder_sync&) = delete;

    // How many syncs of a folder were asked for since this script started.
    int asked() const;
};
