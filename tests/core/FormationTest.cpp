// Formation bookkeeping (insertion by rank, removal, the ordering pass) and the
// placing of a side's army: column depths, group gaps, the general's lead, the
// garrison line, and the links each unit's behaviour gets.
#include "core/Formation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TeamFixture.h"

namespace teamtest {
namespace {

using Group = Formation::Group;
using Units = std::vector<Unit*>;

// Gives the middle of a row when the field from T to B is cut into unitsInColumn equal bands. Four
// units stand at 0.125, 0.375, 0.625 and 0.875 of the way from T to B, a lone unit at 0.5.
// unitsInColumn must not be 0.
float RowY(int row, int unitsInColumn) {
    return T + (B - T) * (static_cast<float>(row) + 0.5f) / static_cast<float>(unitsInColumn);
}
/// Slant share at depth y: 0 on the near line, 1 on the far line.
float Share(float y) { return (y - B) / (T - B); }

class FormationTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        MakeTeams();
    }
    /// n loose units of a kind put straight into the side's formation of `group`.
    Units Fill(TestTeam& team, Group group, UnitType type, int n, float x = 0) {
        // Pushing onto units directly bypasses Formation::Add, so no ranking takes place and the
        // index in the list is the slot: row = index % 4, column = index / 4. Starting from an
        // empty formation, the returned list has the same indices, so u[4] names row 0 of the
        // second column.
        Units made;
        for (int i = 0; i < n; ++i) {
            Unit* u = Loose(team, type, x);
            team.FormationOf(group).units.push_back(u);
            made.push_back(u);
        }
        return made;
    }
    static game::Ai& AiOf(Unit* u) { return *u->ai; }
};

TEST_F(FormationTest, GroupsArePlacedGeneralsFirstMinersLast) {
    const std::array<Group, 6> expected{Group::GENERALS, Group::GIANTS,  Group::MEELEE,
                                        Group::CASTERS,  Group::ARCHERS, Group::MINERS};
    EXPECT_EQ(Formation::formationOrder(), expected);
}

// Runs for both sides because d mirrors both the slant and the step between columns. With the goal
// at 20, the user's row 0 stands at 20 + 0.875 = 20.875 and the enemy's at 20 - 0.875 = 19.125.
TEST_F(FormationTest, FiveUnitsFormFourAndOneColumnsAtTheirDepths) {
    for (int d : {1, -1}) {
        SCOPED_TRACE(d);
        TestTeam& team = d > 0 ? *user : *enemy;
        const Units u = Fill(team, Group::MEELEE, UnitType::RIVOREZURA, 5);
        const float goal = 20.0f;
        team.MoveInFormation(goal, false, false);

        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            const float y = RowY(r, 4);
            EXPECT_FLOAT_EQ(AiOf(u[r]).formationY, y);
            EXPECT_FLOAT_EQ(AiOf(u[r]).waypoint.y, y);
            EXPECT_NEAR(AiOf(u[r]).waypoint.x, goal + Share(y) * static_cast<float>(d), 1e-5);
            EXPECT_EQ(AiOf(u[r]).rowInFormation, r);
            EXPECT_EQ(AiOf(u[r]).colInFormation, 0);
            EXPECT_EQ(AiOf(u[r]).unitsInColumn, 4);
            EXPECT_TRUE(AiOf(u[r]).isAtFrontOfFormation);
            EXPECT_EQ(AiOf(u[r]).unitToFollowInFormation, nullptr);
            EXPECT_FALSE(u[r]->isGarrisoned);
        }
        EXPECT_FLOAT_EQ(RowY(0, 4), T + (B - T) * 0.125f);
        EXPECT_FLOAT_EQ(RowY(3, 4), T + (B - T) * 0.875f);

        // Index 4 wraps to row 0 of a second column, one unit behind the first. Being alone there,
        // it stands at mid depth and not at the row 0 depth of a column of four, so its x is 20 -
        // 1 + 0.5 = 19.5 for the user and 20.5 for the enemy.
        game::Ai& last = AiOf(u[4]);
        EXPECT_FLOAT_EQ(last.formationY, MID_Y);
        EXPECT_NEAR(last.waypoint.x, goal - static_cast<float>(d) + 0.5f * static_cast<float>(d), 1e-5);
        EXPECT_EQ(last.colInFormation, 1);
        EXPECT_EQ(last.unitsInColumn, 1);
        EXPECT_FALSE(last.isAtFrontOfFormation);
        // The link goes by row index, not by depth: the unit followed is the one in the same row,
        // one column ahead. After the pass rowLeaders holds the rearmost unit of the row.
        EXPECT_EQ(last.unitToFollowInFormation, u[0]);
        EXPECT_EQ(team.rowLeaders[0], u[4]);
    }
}

// Two distances add up here. ROW_GAP times the columns of the group ahead accumulates from group
// to group, while the general's flat 2 is taken off once: the archers stand two gaps back, yet
// still just 2 units for the general.
TEST_F(FormationTest, AGeneralStandsAloneInFrontAndEveryoneElseTwoBack) {
    const Units general = Fill(*user, Group::GENERALS, UnitType::RIVOREZURA_GENERAL, 1);
    const Units melee = Fill(*user, Group::MEELEE, UnitType::RIVOREZURA, 4);
    const Units archers = Fill(*user, Group::ARCHERS, UnitType::ARCHER, 1);
    user->MoveInFormation(10.0f, false, false);

    EXPECT_FLOAT_EQ(AiOf(general[0]).waypoint.x, 10.0f + 0.5f);
    EXPECT_FLOAT_EQ(AiOf(general[0]).waypoint.y, MID_Y);
    EXPECT_TRUE(AiOf(general[0]).isAtFrontOfFormation);

    const float meleeGoal = 10.0f - Formation::ROW_GAP * 1;
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(AiOf(melee[r]).waypoint.x, meleeGoal + Share(RowY(r, 4)) - 2.0f, 1e-5);
        // The lone general fills row 0 of column 0 and leaves rows 1 to 3 empty there, so the
        // melee in those rows still count as the front.
        EXPECT_EQ(AiOf(melee[r]).colInFormation, 1); // counted over the whole army
        EXPECT_EQ(AiOf(melee[r]).isAtFrontOfFormation, r != 0); // row 0 is led by the general
    }
    const float archerGoal = meleeGoal - Formation::ROW_GAP * 1;
    EXPECT_NEAR(AiOf(archers[0]).waypoint.x, archerGoal + 0.5f - 2.0f, 1e-5);
    EXPECT_EQ(AiOf(archers[0]).colInFormation, 2);
    EXPECT_FALSE(AiOf(archers[0]).isAtFrontOfFormation);

    // Without the general the same melee stand at the goal itself.
    user->FormationOf(Group::GENERALS).units.clear();
    // Clearing the list does not move anyone, so the army has to be placed again. The gap and the
    // flat 2 both vanish with the general, and row 0 goes to 10 + 0.875 = 10.875.
    user->MoveInFormation(10.0f, false, false);
    EXPECT_NEAR(AiOf(melee[0]).waypoint.x, 10.0f + Share(RowY(0, 4)), 1e-5);
}

TEST_F(FormationTest, InGarrisonGiantsHoldTheDefendLineAndTheRestShelter) {
    const Units giants = Fill(*user, Group::GIANTS, UnitType::GIANT, 5);
    const Units melee = Fill(*user, Group::MEELEE, UnitType::RIVOREZURA, 1);
    user->Garrison();

    const float defendLine = -6.0f + 15.0f;
    for (int r = 0; r < 4; ++r)
        EXPECT_NEAR(AiOf(giants[r]).waypoint.x, defendLine + Share(RowY(r, 4)), 1e-5);
    EXPECT_NEAR(AiOf(giants[4]).waypoint.x, defendLine - 1.0f + 0.5f, 1e-5);
    for (Unit* g : giants) EXPECT_FALSE(g->isGarrisoned);

    // The sheltering front stands one unit behind the castle; groups still step back.
    const float shelter = -6.0f - 1.0f - Formation::ROW_GAP * 2;
    // Five giants make two columns, hence the two gaps in shelter, although the giants themselves
    // stand far ahead on the defend line.
    EXPECT_NEAR(AiOf(melee[0]).waypoint.x, shelter + 0.5f, 1e-5);
    EXPECT_TRUE(melee[0]->isGarrisoned);

    // With no giants there are no columns to step back from, so the goal is -7 itself and the lone
    // unit's slant puts it at -6.5. UpdateFormation places the army again under the garrison order
    // already given.
    user->FormationOf(Group::GIANTS).units.clear();
    user->UpdateFormation();
    EXPECT_NEAR(AiOf(melee[0]).waypoint.x, -7.0f + 0.5f, 1e-5);

    // Leaving the garrison lets the units out again.
    user->Defend();
    EXPECT_FALSE(melee[0]->isGarrisoned);
}

TEST_F(FormationTest, EachGroupStaysBehindThePreviousGroupsLastUnitInPlace) {
    const Units giants = Fill(*user, Group::GIANTS, UnitType::GIANT, 2);
    const Units melee = Fill(*user, Group::MEELEE, UnitType::RIVOREZURA, 2);
    const Units archers = Fill(*user, Group::ARCHERS, UnitType::ARCHER, 1);
    // giants[0] is marked as in place and giants[1] is not, so the search for the last unit in
    // place passes over giants[1] although it comes later in the list.
    AiOf(giants[0]).hasMadeItToFormationAfterSpawn = true;
    user->MoveInFormation(10.0f, false, false);

    EXPECT_EQ(AiOf(giants[0]).unitToStayBehind, nullptr);
    EXPECT_EQ(AiOf(melee[0]).unitToStayBehind, giants[0]);
    EXPECT_EQ(AiOf(melee[1]).unitToStayBehind, giants[0]);
    // The melee have none in place, so the archers have none, though the giants do.
    EXPECT_EQ(AiOf(archers[0]).unitToStayBehind, nullptr);
}

// --- Bookkeeping ------------------------------------------------------------------------

class FormationListTest : public FormationTest {
protected:
    // Makes units without entering them in a formation, so a test can feed a local Formation. They
    // share x = 0, so none is ahead of another until a test moves it.
    Units Make(UnitType type, int n) {
        Units made;
        for (int i = 0; i < n; ++i) made.push_back(Loose(*user, type, 0));
        return made;
    }
};

TEST_F(FormationListTest, AHigherRankedKindTakesTheFrontAndItsRowRipplesBack) {
    Formation f;
    const Units r = Make(UnitType::RIVOREZURA, 6);
    for (Unit* u : r) f.Add(u);
    EXPECT_EQ(f.units, r); // the same rank keeps the build order

    // The giant takes slot 0 and r[0] moves back one column in its row, to slot 4. r[4], pushed
    // out of there, would need slot 8, which the short list does not have, so it goes to the end,
    // slot 6.
    Unit* giant = Loose(*user, UnitType::GIANT, 0); // GIANT ranks before RIVOREZURA
    f.Add(giant);
    EXPECT_EQ(f.units, (Units{giant, r[1], r[2], r[3], r[0], r[5], r[4]}));

    Unit* miner = Loose(*user, UnitType::MINER, 0); // ranks after everything here
    f.Add(miner);
    EXPECT_EQ(f.units.back(), miner);
}

TEST_F(FormationListTest, UnrankedKindsComeFirstInTheOrderBuilt) {
    Formation f;
    const Units r = Make(UnitType::VUVIVAZU, 2);
    for (Unit* u : r) f.Add(u);
    Unit* elite = Loose(*user, UnitType::VUVIVAZU_ELITE, 0);
    Unit* elite2 = Loose(*user, UnitType::ARCHER_ELITE, 0);
    // By the same ripple, elite takes slot 0 and sends r[0] to the end, giving elite, r[1], r[0].
    // elite2 then goes behind its equal into slot 1 and sends r[1] to the end.
    f.Add(elite);
    f.Add(elite2);
    EXPECT_EQ(f.units, (Units{elite, elite2, r[0], r[1]}));
}

TEST_F(FormationListTest, RemovalPullsTheRowForward) {
    Formation f;
    const Units u = Make(UnitType::RIVOREZURA, 9);
    f.units = u;
    // Slot 0 is refilled from slot 4 and slot 4 from slot 8, so the other three rows keep their
    // places.
    f.Remove(u[0]);
    EXPECT_EQ(f.units, (Units{u[4], u[1], u[2], u[3], u[8], u[5], u[6], u[7]}));

    const Units before = f.units;
    // A unit already removed and one that was not added are both ignored.
    f.Remove(u[0]);
    f.Remove(Loose(*user, UnitType::RIVOREZURA, 0));
    EXPECT_EQ(f.units, before);

    f.Remove(u[7]); // the last entry
    EXPECT_EQ(f.units, (Units{u[4], u[1], u[2], u[3], u[8], u[5], u[6]}));
}

TEST_F(FormationListTest, TheOrderingPassLetsAUnitAheadTakeTheFrontPlace) {
    // Row 0 holds u0 (column 0), u4 (column 1) and u8 (column 2).
    Formation f;
    const Units u = Make(UnitType::RIVOREZURA, 9);
    f.units = u;
    u[4]->Owner().GetTransform().SetPosition({1, MID_Y, 0});
    u[8]->Owner().GetTransform().SetPosition({2, MID_Y, 0});
    u[1]->Owner().GetTransform().SetPosition({5, MID_Y, 0}); // ahead of u5: stays
    // One pass from front to back: u[4] at 1 passes u[0] at 0, then u[8] at 2 passes u[0], which
    // is now in slot 4. u[8] is ahead of u[4] too, but that pair has already been handled, so it
    // ends in slot 4.
    f.Update();
    EXPECT_EQ(f.units[0], u[4]);
    EXPECT_EQ(f.units[4], u[8]);
    EXPECT_EQ(f.units[8], u[0]);
    EXPECT_EQ(f.units[1], u[1]);

    // For the computer's side "ahead" is toward smaller x.
    Formation g;
    Unit* a = Loose(*enemy, UnitType::RIVOREZURA, 50);
    // Three fillers take rows 1 to 3, so that b lands in slot 4, directly behind a.
    Units e{a};
    for (int i = 0; i < 3; ++i) e.push_back(Loose(*enemy, UnitType::RIVOREZURA, 50));
    Unit* b = Loose(*enemy, UnitType::RIVOREZURA, 40);
    e.push_back(b);
    g.units = e;
    g.Update();
    EXPECT_EQ(g.units[0], b);
    EXPECT_EQ(g.units[4], a);
}

// An empty list must give 0 columns: the column count scales the gap left for the next group, and
// an absent group leaves none.
TEST_F(FormationListTest, ColumnsAreTheCountOverFourRoundedUp) {
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}};
    for (auto [count, cols] : cases) {
        Formation f;
        f.units = Make(UnitType::ARCHER, count);
        EXPECT_EQ(f.FormationCols(), cols) << count;
    }
}

TEST_F(FormationListTest, TheFieldIsSlantedTowardTheEnemyOnTheFarLine) {
    // The first argument does not add to the result: 123 on the near line still gives 0.
    EXPECT_FLOAT_EQ(user->GetXOffsetFromY(123, B), 0.0f);
    EXPECT_FLOAT_EQ(user->GetXOffsetFromY(0, T), 1.0f);
    EXPECT_FLOAT_EQ(enemy->GetXOffsetFromY(0, T), -1.0f);
    EXPECT_FLOAT_EQ(user->GetXOffsetFromY(0, MID_Y), 0.5f);
    // This depth lies one whole field beyond the far line, so the share is 2; the slant is not
    // clamped.
    EXPECT_NEAR(user->GetXOffsetFromY(0, T + (T - B)), 2.0f, 1e-5); // linear beyond the field

    EXPECT_FLOAT_EQ(Team::GetYPositionFromRow(0, 1), MID_Y);
    EXPECT_FLOAT_EQ(Team::GetYPositionFromRow(1, 4), T + (B - T) * 0.375f);
    EXPECT_FLOAT_EQ(Team::GetYPositionFromRow(2, 3), T + (B - T) * (2.5f / 3.0f));
}

} // namespace
} // namespace teamtest
