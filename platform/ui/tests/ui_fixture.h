#pragma once
// A window with bound controls over an in-memory table, shown and active so
// that focus changes (and the leave rules they run) happen as for a user.
#include "platform/db/memory_table.h"
#include "platform/ui/data_source.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace uitest {

inline void fillPeople(db::MemoryTable& t)
{
    t.clearFields();
    t.addField("CODIGO", db::FieldType::Integer);
    t.addField("NOME", db::FieldType::VarChar, 10);
    t.addField("CNPJ", db::FieldType::VarChar, 18);
    t.addField("VALOR", db::FieldType::Double);
    t.addField("EMISSAO", db::FieldType::Date);
    t.addField("ATIVO", db::FieldType::VarChar, 1);
    t.addField("TIPO", db::FieldType::VarChar, 10);
    t.addField("CLIENTE", db::FieldType::Integer);
    t.addField("NOME_CLIENTE", db::FieldType::VarChar, 50);
    t.addField("OBS", db::FieldType::BlobText);
    t.addField("INATIVO", db::FieldType::VarChar, 1);
    t.open();
    t.appendRecord({1, "ANA", "12.345.678/0001-95", 1234.5, QDate(2024, 1, 31), "2", "J", 7, "ACME", "primeira", "1"});
    t.appendRecord({2, "BRUNO", QVariant(), 2.675, QVariant(), "1", "F", QVariant(), QVariant(), QVariant(), "2"});
    t.appendRecord({3, "CARLA", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.first();
}

class BoundWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        fillPeople(table);
        window = std::make_unique<QWidget>();
        source = std::make_unique<ui::DataSource>(&table);
    }
    void TearDown() override
    {
        window.reset();
        source.reset();
    }
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Types into the widget as the user does, then leaves it.
    void typeAndLeave(QWidget* w, const QString& text, QWidget* next)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
        next->setFocus();
        QApplication::processEvents();
    }

    db::MemoryTable table;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ui::DataSource> source;
};

} // namespace uitest
