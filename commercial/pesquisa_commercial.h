#pragma once
// A lookup opened over one of this folder's screens: its caption and screen
// code come back when the lookup closes.
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"

inline RespostaPesquisa PesquisarNaTela(const PedidoPesquisa& pedido, const QString& classe, const QString& tituloTela)
{
    RestaurarTelaAtiva restaurar{tituloTela};
    return Pesquisar(pedido, [&classe] { AbrirFormulario(classe, nullptr, true); });
}
