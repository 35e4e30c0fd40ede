#pragma once
// The advances lookup both sides share (advances paid to suppliers, advances
// received from customers): the same grid, orders and keys over each side's
// table, with the party's column, headers and messages passed in.
#include "frames/consulta_base.h"

struct DescritorConsultaAdiantamento {
    QString titulo;
    QString tabela;
    QString colunaParte;          // FORNECEDOR / CLIENTE
    QString colunaNomeParte;      // NOME_FORNECEDOR / NOME_CLIENTE
    QString cabecalhoParte;
    int larguraParte = 70;
    QString cabecalhoNomeParte;
    QString rotuloOrdemParte;
    // Empty: the lookup's own messages (and no search by what is typed).
    QString naoEncontradoCodigo;
    QString naoEncontradoData;
    QString naoEncontradoNome;
};

DeclaracaoConsulta declaracaoConsultaAdiantamento(const DescritorConsultaAdiantamento& descritor);
