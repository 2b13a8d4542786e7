// SPDX-License-Identifier: GPL-3.0-or-later
// The range window sets its three captions in a column beside its three fields: a screen reader hears
// each field named by the caption on its own row, not by the caption that the template lists last.
#include "tests/lists/ListTestHelpers.h"

#include <QAccessible>
#include <QWidget>

using namespace liststest;

namespace {

std::string labelOf(QWidget* field) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
    if (a == nullptr)
        return "(none)";
    const auto labels = a->relations(QAccessible::Label);
    return labels.empty() ? "" : labels.front().first->text(QAccessible::Name).toStdString();
}

} // namespace

TEST(RangeWindow, EachFieldIsLabelledByTheCaptionOnItsRow) {
    runOrbis({}, [](Driver& run) {
        std::vector<std::pair<int, std::string>> labels;
        run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
            for (int id : {INCREMENT, HIGH, LOW})
                labels.emplace_back(id, labelOf(w.widget(id)));
            w.click(RANGECANCEL);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [](automation::Dialog& w) {
            w.click(BYPOP);
            w.settle();
            w.click(INQOKAY);
        });
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0].second, "Increment:");
        EXPECT_EQ(labels[1].second, "Range High:");
        EXPECT_EQ(labels[2].second, "Range Low:");
    });
    expectNoProblems();
}
