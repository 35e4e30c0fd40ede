#pragma once
// What the import pickers' screens share: their fields, the customer of the
// filter by period, the registration screens F3 opens, and the check box
// that marks or unmarks every row.
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QWidget;

inline const QString kCaptionDesmarcarPicker = QStringLiteral("( F7 ) - Desmarcar Todos os Produtos Selecionados");
inline const QString kCaptionSelecionarPicker = QStringLiteral("( F7 ) - Selecionar Todos os Produtos");
inline const QString kMsgFiltrandoPicker = QStringLiteral("Filtrando os Produtos. Aguarde...");

QLineEdit* CampoPicker(QWidget* pai, const char* nome, int largura, bool leitura = false);

// The customer of the typed code: its name and trade name, or all three
// fields emptied when there is none.
void LerClientePicker(QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia);
// The customer lookup by name or trade name; a chosen customer is read.
void PesquisarClientePicker(QWidget* tela, QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia);
// F3: a registration screen shown modally; the invoice screen's code is the
// current screen again afterwards.
void AbrirCadastroPicker(QWidget* tela, const QString& classe);

// The check box was clicked (or flipped by F7): asks, then marks or unmarks
// every row through `marcar`; on "no" the box goes back.
void MarcarTodosPicker(QCheckBox* caixa, const std::function<void(bool marcar)>& marcar);
