#include "payables/ucons_adiantamento_pagamento.h"

DeclaracaoConsulta Tfrmcons_adiantamento_pagamento::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Adiantamentos Pagos...");
    d.tabela = QStringLiteral("ADIANTAMENTO_PAGAMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Razão Social / Nome do Fornecedor"), 330},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")}};
    // The number order (F2) is the first; the supplier order reads upwards.
    d.ordens = {{QStringLiteral("DATA"), QStringLiteral("Consultar pela Data  ( F3 )"), Qt::Key_F3,
                 QStringLiteral("d")},
                {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Consultar pelo Fornecedor ( F4 )"), Qt::Key_F4,
                 QStringLiteral("n")}};
    d.ordens[1].decrescente = 0;
    d.ordemInicialDescricao = false;
    d.teclaOrdemCodigo = Qt::Key_F2;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
    d.decrescente = true;
    d.modoCodigo = QStringLiteral("s");
    d.rotuloCodigo = QStringLiteral("Número");
    d.temNovo = false;
    // What is typed (a letter, a digit or "#") finds the first row that
    // begins with it.
    d.asteriscoPesquisa = false;
    d.localizaDigitado = true;
    d.naoEncontradoCodigo = QStringLiteral("Número do Adiantamento não Encontrado. Verifique...");
    d.ordens[0].naoEncontrado = QStringLiteral("Emissão do Pedido não Encontrado. Verifique...");
    d.ordens[1].naoEncontrado = QStringLiteral("Nome do Fornecedor não Encontrado. Verifique...");
    return d;
}

Tfrmcons_adiantamento_pagamento::Tfrmcons_adiantamento_pagamento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_adiantamento_pagamento"), declaracao(), parent)
{
    resize(760, 480);
}
