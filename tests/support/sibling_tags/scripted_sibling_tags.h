#pragma once
// The names a save will give its sibling, known to a test before the save starts, so that it can
// plant an entry exactly where the save writes.
//
// A save (replace_file_by_sibling, core/file_io.h) names its sibling after the target: the
// target's name, a tag of 16 hex digits and ".partial"; the tag is 8 random bytes from the
// kernel (getrandom), a new tag for each name that is already taken. A test program that links
// scripted_sibling_tags.cpp defines getrandom itself, ahead of the C library's, and hands every
// other call on to the kernel; while a t_scripted_sibling_tags lives, each request for 8 bytes
// is given the next tag of a sequence seeded by the test instead. The program under test is the
// one that ships: nothing in it knows of this.
#include <cstdint>
#include <random>
#include <string>

class t_scripted_sibling_tags {
public:
    explicit t_scripted_sibling_tags(std::uint64_t seed);
    ~t_scripted_sibling_tags();
    t_scripted_sibling_tags(const t_scripted_sibling_tags&) = delete;
    t_scripted_sibling_tags& operator=(const t_scripted_sibling_tags&) = delete;

    // The k-th name (from 0) the saves of `target` try from now on, in a target's folder whose
    // name is short enough to be kept whole.
    std::string name(const std::string& target, int k) const;

    // How many tags have been given out since this script started.
    int given() const;

private:
    std::uint64_t seed_;
};
