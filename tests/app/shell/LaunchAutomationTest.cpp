/*
 * Table tests for LaunchAutomation::parse, which turns the argument list (program path first), a
 * home folder and a working folder into a LaunchRequest. The cases pin the grammar: only exact
 * lowercase flags count; relative operands resolve against the working folder; --demo-delivery
 * outranks --ui-audit, which outranks --ui-smoke; the first --ui-smoke wins; and a flag takes the
 * next argument as its operand even when that looks like a flag.
 */
#include "app/shell/LaunchAutomation.h"

#include <gtest/gtest.h>

using LaunchAutomation::LaunchRequest;
using LaunchAutomation::RunKind;

namespace {

// A fixed home and working folder keep every expected path exact.
const QString home = QStringLiteral("/home/me");
const QString cwd = QStringLiteral("/work/here");
// This is the demonstration's output when --demo-delivery has no following argument.
const QString demoDefault = QStringLiteral("/home/me/Sync/Projects/QuilmarEditor/UIAuditFixtures/delivery-live");

// Builds an expected request; an empty string stands for "not given".
LaunchRequest request(RunKind kind, QString sample = {}, QString output = {}) {
    LaunchRequest r;
    r.kind = kind;
    r.sample = std::move(sample);
    r.outputDir = std::move(output);
    return r;
}

}  // namespace

TEST(LaunchAutomation, GrammarPrecedenceDefaultsAndOperands) {
    struct Case {
        const char* name;
        QStringList args;  // after the program path
        LaunchRequest expected;
    };
    // Worked example: "--ui-audit a.png ../out" resolves a.png to /work/here/a.png and ../out to
    // /work/out. With only a sample, the output is "ui-audit-out" in the sample's folder, so
    // /pics/a.png gives /pics/ui-audit-out.
    const Case cases[] = {
        {"no arguments", {}, request(RunKind::none)},
        {"no flag", {"photo.jpg", "--verbose"}, request(RunKind::none)},
        {"flag in capitals is no flag", {"--UI-SMOKE", "a.png"}, request(RunKind::none)},
        {"flag joined to its value is no flag", {"--ui-smoke=a.png"}, request(RunKind::none)},
        {"smoke with a relative sample", {"--ui-smoke", "a.png"}, request(RunKind::uiSmoke, "/work/here/a.png")},
        {"smoke with an absolute sample", {"--ui-smoke", "/pics/a.png"}, request(RunKind::uiSmoke, "/pics/a.png")},
        {"only the first smoke counts", {"--ui-smoke", "a.png", "--ui-smoke", "b.png"}, request(RunKind::uiSmoke, "/work/here/a.png")},
        {"demo last: default folder", {"--demo-delivery"}, request(RunKind::demoDelivery, {}, demoDefault)},
        {"demo with a folder", {"--demo-delivery", "out"}, request(RunKind::demoDelivery, {}, "/work/here/out")},
        {"demo takes the next argument, even a flag", {"--demo-delivery", "--ui-audit", "a.png"},
         request(RunKind::demoDelivery, {}, "/work/here/--ui-audit")},
        {"demo wins over smoke before it", {"--ui-smoke", "a.png", "--demo-delivery"}, request(RunKind::demoDelivery, {}, demoDefault)},
        {"demo wins over smoke after it", {"--demo-delivery", "/o", "--ui-smoke", "a.png"}, request(RunKind::demoDelivery, {}, "/o")},
        {"audit with sample only: output beside it", {"--ui-audit", "/pics/a.png"},
         request(RunKind::uiAudit, "/pics/a.png", "/pics/ui-audit-out")},
        {"audit with sample and output", {"--ui-audit", "a.png", "../out"}, request(RunKind::uiAudit, "/work/here/a.png", "/work/out")},
        {"audit wins over smoke", {"--ui-smoke", "s.png", "--ui-audit", "a.png"},
         request(RunKind::uiAudit, "/work/here/a.png", "/work/here/ui-audit-out")},
        {"audit last is ignored for smoke", {"--ui-smoke", "s.png", "--ui-audit"}, request(RunKind::uiSmoke, "/work/here/s.png")},
        {"audit takes a following flag as its sample", {"--ui-audit", "--ui-smoke", "s.png"},
         request(RunKind::uiAudit, "/work/here/--ui-smoke", "/work/here/s.png")},
        {"smoke takes a following flag as its sample", {"--ui-smoke", "--ui-audit"}, request(RunKind::uiSmoke, "/work/here/--ui-audit")},
    };
    for (const Case& c : cases) {
        // The program path is prepended because parse never reads the first element as a flag.
        const QStringList args = QStringList{QStringLiteral("/usr/bin/quilmar-studio")} + c.args;
        // The whole request is compared, so the kind, sample, output folder and message must all
        // match.
        EXPECT_EQ(LaunchAutomation::parse(args, home, cwd), c.expected) << c.name;
    }
}

TEST(LaunchAutomation, FlagWithoutItsSampleIsAUsageError) {
    struct Case {
        QStringList args;
        const char* flagInMessage;
    };
    const Case cases[] = {
        {{"--ui-smoke"}, "--ui-smoke"},
        {{"--ui-audit"}, "--ui-audit"},
        {{"a.png", "--ui-smoke"}, "--ui-smoke"},
        {{"--ui-smoke", "a.png", "--ui-smoke"}, nullptr},  // the first one has its sample
    };
    for (const Case& c : cases) {
        const LaunchRequest r = LaunchAutomation::parse(QStringList{QStringLiteral("quilmar-studio")} + c.args, home, cwd);
        // A null flag marks a list that parses, because the first --ui-smoke already has its
        // sample.
        if (!c.flagInMessage) {
            EXPECT_EQ(r.kind, RunKind::uiSmoke);
            continue;
        }
        EXPECT_EQ(r.kind, RunKind::usageError) << c.args.join(' ').toStdString();
        // The error must name the flag that lacked its sample and fit on a single line.
        EXPECT_TRUE(r.message.contains(QLatin1String(c.flagInMessage))) << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(QLatin1Char('\n')));
    }
}

TEST(LaunchAutomation, ProgramPathIsNeverAFlag) {
    // A lone "--ui-smoke" is only the program path, and an empty list has no path at all; both
    // give none.
    EXPECT_EQ(LaunchAutomation::parse({QStringLiteral("--ui-smoke")}, home, cwd).kind, RunKind::none);
    EXPECT_EQ(LaunchAutomation::parse({}, home, cwd).kind, RunKind::none);
}
