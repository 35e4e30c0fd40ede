#pragma once
// The widgets of the small money dialogs and title editors both title sides
// build: line edits whose keys the screen filters, a code beside its
// description, button rows, the keys that move between fields, and the
// "&Gravar", "&Limpar", "&Sair" row with F10.
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui {
class Screen;
}

// A line edit of a dialog, at most `largura` pixels wide, whose keys the
// screen filters; a read-only one takes no focus.
QLineEdit* CampoDialogoReceber(QWidget* tela, QWidget* pai, const QString& nome, int largura, bool somenteLeitura = false);
// Two controls side by side on one form row (a code and its description).
QWidget* ParDeCamposReceber(QWidget* pai, QWidget* a, QWidget* b);
// Buttons (caption, object name) added to a row, never default.
QList<QPushButton*> BotoesReceber(QWidget* tela, QBoxLayout* linha, const QList<QPair<QString, QString>>& botoes);
// Enter and Down move to the next field, Up to the previous one; true when
// the key was one of them.
bool NavegarCamposReceber(QWidget* tela, const QKeyEvent* tecla);

struct BotoesGravacao {
    QPushButton* gravar = nullptr;
    QPushButton* limpar = nullptr;
    QPushButton* sair = nullptr;
};
// "&Gravar", "&Limpar" and "&Sair" in a row at the foot of `layout`; F10
// focuses "&Gravar" and saves as it does.
BotoesGravacao BotoesGravarLimparSair(ui::Screen* tela, QBoxLayout* layout, const std::function<void()>& gravar,
                                      const std::function<void()>& limpar);
