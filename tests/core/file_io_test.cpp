#include "core/file_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path scratch_dir()
{
    const auto dir = std::filesystem::temp_directory_path() / "velmora_file_io_test";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(file_io, xml_document_round_trips_through_a_file)
{
    const std::string path = (scratch_dir() / "round_trip.xml").string();
    pugi::xml_document document;
    document.append_child("data").append_child("value").text().set("1.500000");
    ASSERT_TRUE(save_xml_document(document, path));

    std::string bytes;
    ASSERT_TRUE(read_whole_file(path, bytes));
    EXPECT_EQ(bytes, "<?xml version=\"1.0\"?>\n<data>\n\t<value>1.500000</value>\n</data>\n");

    pugi::xml_document read;
    ASSERT_TRUE(load_xml_document(read, path));
    EXPECT_STREQ(read.child("data").child("value").text().get(), "1.500000");
}

// Paths that open but are not files, or do not open at all, fail cleanly: a folder once made
// the parser allocate from a nonsense size.
TEST(file_io, what_is_not_a_readable_file_fails_cleanly)
{
    const std::string cases[] = {
        scratch_dir().string(),
        (scratch_dir() / "missing.xml").string(),
        "",
    };
    for (const std::string& path : cases) {
        pugi::xml_document document;
        EXPECT_FALSE(load_xml_document(document, path)) << path;
    }
}

TEST(file_io, a_full_disk_is_reported)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    pugi::xml_document document;
    document.append_child("data").text().set(std::string(100000, 'x').c_str());
    EXPECT_FALSE(save_xml_document(document, "/dev/full"));
}

TEST(file_io, malformed_xml_is_refused)
{
    const std::string path = (scratch_dir() / "truncated.xml").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("<data><parts><row>", file);
    std::fclose(file);
    pugi::xml_document document;
    EXPECT_FALSE(load_xml_document(document, path));
}

}  // namespace
