#include "TestPaths.h"

#include "platform/system/BuildPaths.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(TestPaths, PointIntoThisCheckoutAndBuild) {
    EXPECT_TRUE(QFileInfo::exists(QDir(BuildPaths::sourceDirectory()).filePath("CMakeLists.txt")));
    EXPECT_EQ(TestPaths::dataDir(), QDir(BuildPaths::sourceDirectory()).filePath("tests/data"));
    EXPECT_TRUE(QFileInfo::exists(QDir(TestPaths::buildDir()).filePath("CMakeCache.txt")));
}
