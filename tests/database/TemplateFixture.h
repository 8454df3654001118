/*
 * Gives each test a new database in its own temporary folder, built with Schema::createTemplate.
 * Its helpers run SQL and report SQLite's error together with the statement.
 */
#pragma once

#include "database/Database.h"
#include "database/Schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh member database built from the template schema in a temporary folder.
class TemplateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("medldata.mdb"))));
        ASSERT_TRUE(devires::Schema::createTemplate(db)) << db.lastError().description.toStdString();
    }

    // The ASSERT only returns from exec, so a failed statement records a failure while the calling
    // test keeps running.
    void exec(const QString &sql, const std::vector<devires::Value> &params = {})
    {
        ASSERT_TRUE(db.execute(sql, params)) << db.lastError().description.toStdString() << "\n" << sql.toStdString();
    }

    std::vector<devires::Row> rows(const QString &sql)
    {
        auto r = db.select(sql);
        EXPECT_TRUE(r.has_value()) << db.lastError().description.toStdString() << "\n" << sql.toStdString();
        // A failed select gives an empty vector, so the caller's size checks fail instead of
        // reading from a missing result.
        return r.value_or(std::vector<devires::Row>{});
    }

    QTemporaryDir dir;
    devires::Database db;
};
