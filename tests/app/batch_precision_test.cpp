// The true-shape precision a user may type (the settings dialog takes any value not below 0)
// is the tolerance of the engine's comparisons: whatever it is, the layout may be wrong by no
// more than itself. Each project runs through the batch at every precision from 1.1e-8 to 0.1,
// and the output, read back, is judged on its outlines as written (tests/app/layout_judgement.h:
// the independent validator on the true arcs, the even-odd regions of outlines that cross
// themselves, the cut paths through other pieces' material): no piece deeper than the precision
// in another, over a sheet's hole or off its sheet, and no gap short of the cutter's rule by
// more than the precision (each beyond the validator's allowance for its chords).
//
// The projects: a disc drawn as 2000 short arcs among squares, and a sheet whose round hole is
// drawn so (their rasters came out hollow: squares lay wholly inside the disc and in the hole);
// slots and plates of a real drawing and a small letter at cutter 0, one or two raster rows
// high (rows lost a chain of edges or came out empty, and pieces ran into each other); a
// rectangle of arcs that cross near a corner and a written project of rings of arcs (gaps fell
// short of the cutter's rule); houses whose eaves lie one tolerance above a scan line, as a
// file of six decimals keeps them (at the default precision their roofs fell out of their
// row, and pieces were placed over them); a part whose top edge runs nearly level from one
// tolerance to two above a scan line (its row reached 50 beyond it, and it fitted nowhere).
// Then a part with a slit one tolerance thick, where only three of four blocks fit: the slit
// was taken for nothing, and the fourth block was set across it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/batch_test_support.h"
#include "tests/app/layout_judgement.h"

using namespace batch_test;

namespace {

struct t_precision_project {
    std::string name;
    std::string file;  // under tests/data
    int64_t pieces;
};

const t_precision_project k_precision_projects[] = {
    {"many_arcs_disc", "app/many_arcs_disc.xml", 31},
    {"many_arcs_sheet_hole", "app/many_arcs_sheet_hole.xml", 200},
    {"small_slots", "app/small_slots.xml", 20},
    {"small_outline", "app/small_outline.xml", 10},
    {"crossing_arcs_corner", "optimizer/crossing_arcs_corner.xml", 12},
    {"ring_arc_records", "app/ring_arc_records.xml", 10},
    {"house_eaves_off_a_row", "app/house_eaves_off_a_row.xml", 70},
    {"edge_one_tolerance_off_a_row", "app/edge_one_tolerance_off_a_row.xml", 1},
};

struct t_precision_value {
    double value;
    const char* name;
};

const t_precision_value k_precision_values[] = {{1.1e-8, "1_1e_8"}, {1e-6, "1e_6"},   {1e-4, "1e_4"},
                                                {1e-3, "1e_3"},     {1e-2, "1e_2"},   {0.05, "0_05"},
                                                {0.1, "0_1"}};

using t_precision_case = std::tuple<t_precision_project, t_precision_value>;

void PrintTo(const t_precision_project& c, std::ostream* out) { *out << c.name; }
void PrintTo(const t_precision_value& c, std::ostream* out) { *out << c.value; }

std::string listed_problems(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
}

class BatchAtEachPrecision : public ::testing::TestWithParam<t_precision_case> {};

TEST_P(BatchAtEachPrecision, TheWrittenLayoutHoldsWithinThePrecision) {
    const auto& [project, precision] = GetParam();
    t_scratch_dir dir;
    const std::string input = with_true_shape_precision(
        read_file(data_dir().parent_path() / project.file), precision.value);
    ASSERT_FALSE(input.empty()) << project.file;
    write_file(dir / "in.xml", input);
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), "in.xml", "out.xml", project.pieces);
    ASSERT_TRUE(loaded.ok);

    t_layout_judge judge;
    judge.tolerance = precision.value;
    const t_layout_measures m =
        judge_layout(loaded.manager->true_shape_results, loaded.manager->technical_parameters, judge);
    RecordProperty("overlapping_pairs", m.overlapping_pairs);
    RecordProperty("worst_overlap_depth", std::to_string(m.worst_overlap_depth));
    RecordProperty("pieces_in_sheet_hole", m.pieces_in_sheet_hole);
    RecordProperty("pieces_off_sheet", m.pieces_off_sheet);
    RecordProperty("short_gaps", m.short_piece_gaps + m.short_sheet_gaps);
    RecordProperty("longest_path_inside", std::to_string(m.longest_path_inside));
    EXPECT_EQ(m.pieces, project.pieces);
    EXPECT_TRUE(m.valid()) << "precision " << precision.value << ", " << m.overlapping_pairs
                           << " overlapping pairs (deepest " << m.worst_overlap_depth << "), "
                           << m.pieces_in_sheet_hole << " pieces in a sheet's hole, " << m.pieces_off_sheet
                           << " off their sheet, " << m.short_piece_gaps + m.short_sheet_gaps << " short gaps, "
                           << m.pairs_cutting_in << " pairs cutting into each other:\n"
                           << listed_problems(m.problems);
}

INSTANTIATE_TEST_SUITE_P(BatchPrecisions, BatchAtEachPrecision,
                         ::testing::Combine(::testing::ValuesIn(k_precision_projects),
                                            ::testing::ValuesIn(k_precision_values)),
                         [](const ::testing::TestParamInfo<t_precision_case>& info) {
                             return std::get<0>(info.param).name + "_at_" + std::get<1>(info.param).name;
                         });

// The slit part (a column 5 wide and 45 high, its slit 20 long at its top, one tolerance thick
// as six decimals write it) and four blocks 19 x 14 on a sheet 25 x 58: beside the column
// three blocks fit below the slit, and above it 13 is left. At every precision the slit's cut
// must run through no block.
class SlitAtEachPrecision : public ::testing::TestWithParam<t_precision_value> {};

TEST_P(SlitAtEachPrecision, NoBlockIsSetAcrossTheSlit) {
    const t_precision_value& precision = GetParam();
    t_scratch_dir dir;
    const std::string input =
        with_true_shape_precision(read_file(data_dir() / "slit_one_tolerance_thick.xml"), precision.value);
    ASSERT_FALSE(input.empty());
    write_file(dir / "in.xml", input);
    const t_process_result run = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.describe();
    EXPECT_NE(run.out.find("4 of 5 pieces placed"), std::string::npos) << run.out;
    const t_loaded_project loaded = load_project_file(dir / "out.xml");
    ASSERT_TRUE(loaded.ok);
    t_layout_judge judge;
    judge.tolerance = precision.value;
    const t_layout_measures m =
        judge_layout(loaded.manager->true_shape_results, loaded.manager->technical_parameters, judge);
    EXPECT_TRUE(m.valid()) << "precision " << precision.value << ", " << m.pairs_cutting_in
                           << " pairs cutting into each other (longest path inside " << m.longest_path_inside
                           << "):\n"
                           << listed_problems(m.problems);
}

INSTANTIATE_TEST_SUITE_P(BatchPrecisions, SlitAtEachPrecision, ::testing::ValuesIn(k_precision_values),
                         [](const ::testing::TestParamInfo<t_precision_value>& info) {
                             return std::string(info.param.name);
                         });

// 30 copies of a square with a T-shaped tab, turned 45 degrees with its coordinates in full,
// whose tab's bar stands a channel 1 high above the square: exactly twice the growth at cutter
// 0.5 (tee_channel_at_45.xml). The growth once left the tab outside the grown outline, and
// pairs of pieces lay 0.10 to 0.79 apart where the cutter asks 1. At each resolution no pair
// may lie nearer than the rule less the precision, or into each other.
struct t_resolution_value {
    double value;
    const char* name;
};

const t_resolution_value k_tee_resolutions[] = {{0.25, "0_25"}, {0.5, "0_5"}, {1.0, "1"}};

void PrintTo(const t_resolution_value& c, std::ostream* out) { *out << "resolution " << c.value; }

class TeeChannelAtEachResolution : public ::testing::TestWithParam<t_resolution_value> {};

TEST_P(TeeChannelAtEachResolution, NoPairOfPiecesComesNearerThanTheCutter) {
    const t_resolution_value& resolution = GetParam();
    t_scratch_dir dir;
    const std::string project = read_file(data_dir() / "tee_channel_at_45.xml");
    ASSERT_NE(project.find("<resolution>0.25</resolution>"), std::string::npos);
    const std::string input = replace_once(project, "<resolution>0.25</resolution>",
                                           "<resolution>" + exact_double_text(resolution.value) + "</resolution>");
    write_file(dir / "in.xml", input);
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), "in.xml", "out.xml", 30);
    ASSERT_TRUE(loaded.ok);
    t_layout_judge judge;
    judge.tolerance = 1e-6;
    const t_layout_measures m =
        judge_layout(loaded.manager->true_shape_results, loaded.manager->technical_parameters, judge);
    EXPECT_EQ(m.short_piece_gaps, 0) << "pairs nearer than " << m.piece_gap_asked << " (least gap "
                                     << m.least_piece_gap << ")";
    EXPECT_TRUE(m.valid()) << "resolution " << resolution.value << ", " << m.overlapping_pairs
                           << " overlapping pairs (deepest " << m.worst_overlap_depth << "), "
                           << m.short_piece_gaps + m.short_sheet_gaps << " short gaps:\n"
                           << listed_problems(m.problems);
}

INSTANTIATE_TEST_SUITE_P(BatchPrecisions, TeeChannelAtEachResolution, ::testing::ValuesIn(k_tee_resolutions),
                         [](const ::testing::TestParamInfo<t_resolution_value>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
