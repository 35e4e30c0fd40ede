#pragma once
// Answers the password asked before the person's first write in another
// company as he would: each attempt typed into the password and Enter
// pressed; Esc once the attempts run out with the dialog still open.
#include "platform/ui/activation.h"
#include "tests/support/scripted_dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

inline ScriptedDialogs::DialogHandler digitarSenhaEmpresa(const QStringList& tentativas)
{
    return [tentativas](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmsenha_empresa"));
        // Closed, it hands the keyboard back to the window that opened it, as
        // the program's own dialog service does.
        ui::returnActivationOnHide(&d);
        d.show();
        auto* senha = d.findChild<QLineEdit*>(QStringLiteral("edtsenha"));
        if (!senha) {
            ADD_FAILURE() << "no password field in " << d.objectName().toStdString();
            return static_cast<int>(QDialog::Rejected);
        }
        for (const QString& t : tentativas) {
            if (!d.isVisible())
                break;
            senha->setFocus();
            QTest::keyClicks(senha, t);
            QTest::keyClick(senha, Qt::Key_Return);
        }
        if (d.isVisible())
            QTest::keyClick(senha, Qt::Key_Escape);
        return d.result();
    };
}

} // namespace testsupport
