#pragma once
// Helpers of the screen tests: SQL on a test database, a company number of
// this folder's range, and acting on the modal window a call is about to show.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace telasteste {

inline int novaEmpresa()
{
    static std::atomic<int> n{36000};
    return ++n;
}

inline void executar(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.execute();
    tr.commit();
}

// Runs acao on the modal window as soon as the event loop of the next modal
// call shows it (as a user would act on it). The window must answer acao by
// closing, or the test hangs; a window that never appears fails the test.
inline void aoAbrirModal(std::function<void(QWidget*)> acao, int tentativas = 200)
{
    QTimer::singleShot(tentativas == 200 ? 0 : 5, [acao, tentativas] {
        QWidget* janela = QApplication::activeModalWidget();
        if (janela && janela->isVisible()) {
            acao(janela);
            return;
        }
        if (tentativas > 0)
            aoAbrirModal(acao, tentativas - 1);
        else
            ADD_FAILURE() << "no modal window appeared";
    });
}

} // namespace telasteste
