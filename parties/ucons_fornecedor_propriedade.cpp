#include "parties/ucons_fornecedor_propriedade.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_fornecedor_propriedade::declaracao(int fornecedor)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Propriedades do Fornecedor");
    d.tabela = QStringLiteral("IT_FORNECEDOR_PROPRIEDADE");
    d.chave = QStringLiteral("SEQ");
    d.apelido = QStringLiteral("P");
    d.juncoes = QStringLiteral(" LEFT JOIN CIDADE C ON C.CADASTRO = P.CIDADE");
    d.colunasJuncao = {{QStringLiteral("NOME_CIDADE"), QStringLiteral("C.NOME")},
                       {QStringLiteral("ESTADO"), QStringLiteral("C.ESTADO")}};
    d.colunas = {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420},
                 {QStringLiteral("NOME_CIDADE"), QStringLiteral("Nome da Cidade"), 200},
                 {QStringLiteral("ESTADO"), QStringLiteral("UF"), 35, Qt::AlignCenter}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QString(), 0}};
    d.condicoes = [fornecedor] {
        return CondicoesConsulta{QStringLiteral(" AND P.CADASTRO = :FORNECEDOR"), {{QStringLiteral("FORNECEDOR"), fornecedor}}};
    };
    // Whatever is typed searches the descriptions.
    d.digitacaoTrocaOrdem = false;
    d.leFiltro = false;
    return d;
}

Tfrmcons_fornecedor_propriedade::Tfrmcons_fornecedor_propriedade(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_fornecedor_propriedade"), declaracao(CodigoSelecionado), parent)
{
    // One order only: no box to choose it.
    for (QCheckBox* caixa : caixasOrdem)
        caixa->hide();
}

void Tfrmcons_fornecedor_propriedade::reject()
{
    // Leaving without a choice (Esc, "Sair", "Novo") answers no property.
    CodigoSelecionado = 0;
    TfrmConsultaBase::reject();
}
