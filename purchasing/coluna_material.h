#pragma once
// The material column of the purchasing item grids: F4 (and the ellipsis
// button) opens the material lookup and hands the chosen code on; F3 opens
// the material registration. The calling screen's caption and screen code
// are restored afterwards.
#include "frames/protocolo_pesquisa.h"

#include <QString>

#include <functional>

class GradeDetalhe;
class QWidget;

void ColunaMaterialCompra(GradeDetalhe& grade, QWidget& tela, const QString& formulario, const PedidoPesquisa& pedido,
                          std::function<void(int codigo)> aplicar,
                          const QString& coluna = QStringLiteral("MATERIA_PRIMA"));
// The material lookup of those grids: materials only, by description, with
// the reference as the other index.
PedidoPesquisa PedidoPesquisaMaterialCompra();
