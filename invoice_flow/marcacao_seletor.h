#pragma once
// The mark-all box under the grid of an import picker.
#include <QString>

#include <functional>

class QCheckBox;

inline const QString kCaptionDesmarcarTodosProdutos = QStringLiteral("( F7 ) - Desmarcar Todos os Produtos Selecionados");
inline const QString kCaptionSelecionarTodosProdutos = QStringLiteral("( F7 ) - Selecionar Todos os Produtos");

// The box clicked (or toggled by F7): ticked asks to unmark every row, unticked
// to mark them; on Yes `marcar` runs and the caption offers the opposite, on
// No the box goes back. True when the rows changed.
bool MarcarTodosSeletor(QCheckBox* ckmarcar, const std::function<void(bool marcar)>& marcar);
