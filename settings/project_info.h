#pragma once
// The header of saved projects: the parts and stock file names the project came from, the
// program version, two folder names (kept empty), the time the program started and the
// user's comments. Written after every other section of a project; of it, only the
// comments are ever read back.
//
// The application object owns the one record from start-up to exit and publishes it
// through g_project_info; only the GUI thread (or the batch thread) touches it.
#include <cstdint>
#include <ctime>

#include <pugixml.hpp>

#include "core/wide_string.h"

// The C library's broken-down local time, field for field: `year` counts years since 1900
// (123 for 2023), `mon` runs 0 (January) to 11, `mday` from 1, `isdst` is the
// daylight-saving flag (positive, 0 or negative). Zero-initialised by default.
struct t_date_time {
    int32_t year = 0;
    int32_t mon = 0;
    int32_t mday = 0;
    int32_t hour = 0;
    int32_t min = 0;
    int32_t sec = 0;
    int32_t isdst = 0;

    friend bool operator==(const t_date_time&, const t_date_time&) = default;
};

struct t_project_info {
    t_wide_string demand_file_name;     // the parts file, set by the project save commands
    t_wide_string inventory_file_name;  // the stock file, set by the project save commands
    t_wide_string version;              // the program's version text
    t_wide_string working_dir;          // always empty
    t_wide_string settings_dir;         // always empty
    t_date_time creation_time;          // taken once, when the record is initialised
    t_wide_string comments;             // the user's comments; replaced when a project loads

    friend bool operator==(const t_project_info&, const t_project_info&) = default;
};

// The application's project header, or null when there is none (batch runs write none).
// Not owning: the application object owns the record.
extern t_project_info* g_project_info;

// A fresh header: every text empty and creation_time the local time now. Every project
// saved during the run carries this time.
t_project_info init_project_info();

// The broken-down local time as stored in project headers.
t_date_time date_time_from_tm(const std::tm& local_time);
// The local time now.
t_date_time local_date_time_now();

// Sets the seven fields to 0.
void clear_date_time(t_date_time& date_time);

// Writes the seven header elements directly under the project's root, in this order:
// "demand_file_name", "inventory_file_name", "version", "working_dir", "settings_dir"
// (UTF-8 texts), "creation_time" and "comments". An element of that name already under the
// root is reused rather than duplicated. Cannot fail.
void write_project_info_xml(const t_project_info& info, pugi::xml_node root);

// Under `element` (reused when present): "year", "mon", "mday", "hour", "min", "sec",
// "isdst", each "%d". Cannot fail.
void write_datetime_xml(const t_date_time& date_time, pugi::xml_node element);

// Sets `comments` from the root's first "comments" child: its first text or CDATA child,
// "" when it has none, when there is no such child or when `root` is empty. Nothing else
// of the header is read back. Cannot fail.
void read_project_comments_xml(t_project_info& info, pugi::xml_node root);
