#include "payables/ucons_adiantamento_pagamento.h"

#include "treasury/consulta_adiantamento.h"

DeclaracaoConsulta Tfrmcons_adiantamento_pagamento::declaracao()
{
    DescritorConsultaAdiantamento descritor;
    descritor.titulo = QStringLiteral("Consulta dos Adiantamentos Pagos...");
    descritor.tabela = QStringLiteral("ADIANTAMENTO_PAGAMENTO");
    descritor.colunaParte = QStringLiteral("FORNECEDOR");
    descritor.colunaNomeParte = QStringLiteral("NOME_FORNECEDOR");
    descritor.cabecalhoParte = QStringLiteral("Fornecedor");
    descritor.larguraParte = 70;
    descritor.cabecalhoNomeParte = QStringLiteral("Razão Social / Nome do Fornecedor");
    descritor.rotuloOrdemParte = QStringLiteral("Consultar pelo Fornecedor ( F4 )");
    descritor.naoEncontradoCodigo = QStringLiteral("Número do Adiantamento não Encontrado. Verifique...");
    descritor.naoEncontradoData = QStringLiteral("Emissão do Pedido não Encontrado. Verifique...");
    descritor.naoEncontradoNome = QStringLiteral("Nome do Fornecedor não Encontrado. Verifique...");
    return declaracaoConsultaAdiantamento(descritor);
}

Tfrmcons_adiantamento_pagamento::Tfrmcons_adiantamento_pagamento(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_adiantamento_pagamento"), declaracao(), parent)
{
    resize(760, 480);
}
