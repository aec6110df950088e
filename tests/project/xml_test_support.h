#pragma once
// Small helpers of the project tests that look at written XML.
#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The element names of `element`'s children, in order.
inline std::vector<std::string> child_names(const pugi::xml_node& element)
{
    std::vector<std::string> names;
    for (const pugi::xml_node child : element.children())
        names.emplace_back(child.name());
    return names;
}

// `source` written out and read back into `target`, as a saved file is read: its first element.
inline pugi::xml_node reparsed(const pugi::xml_document& source, pugi::xml_document& target)
{
    std::ostringstream text;
    source.save(text);
    EXPECT_TRUE(target.load_string(text.str().c_str()));
    return target.first_child();
}
