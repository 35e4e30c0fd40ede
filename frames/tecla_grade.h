#pragma once
// Keys of a grid that act on the grid itself, never in its open cell editor
// (where Delete, Up and Down keep their meaning for the text).
#include <functional>

class QAbstractItemView;

// The key (without modifiers) pressed on the grid: acao answers whether it
// took the key. naSoltura: acao runs when the key is released (its press is
// taken too). A grid with Delete also swallows Ctrl+Del.
void TeclaDaGrade(QAbstractItemView* grade, int tecla, std::function<bool()> acao, bool naSoltura = false);
