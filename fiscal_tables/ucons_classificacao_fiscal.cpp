/*
 * Describes the NCM lookup over CLASSIFICACAO_FISCAL, built field by field instead of from a
 * shared declaration, and opens it in the description order.
 */
#include "fiscal_tables/ucons_classificacao_fiscal.h"

DeclaracaoConsulta Tfrmcons_classificacao_fiscal::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Classificação Fiscal");
    d.tabela = QStringLiteral("CLASSIFICACAO_FISCAL");
    // The table is common to all companies, so no company condition applies.
    d.porEmpresa = false;
    // A filter left by a caller does not narrow this list.
    d.leFiltro = false;
    // The key is text because the codes hold dots, as in 1234.56.78.
    d.chaveTexto = true;
    d.modoCodigo = QStringLiteral("ncm"); // the value prompt puts the NCM dots
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("NCM"), 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Classificação Fiscal"), 520}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pela Descrição ( F2 )"), Qt::Key_F2,
                 QStringLiteral("n"), false, {}, true, true}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    // Only the classifications made on the NCM screen are offered.
    d.condicoes = [] { return CondicoesConsulta{QStringLiteral(" AND TIPO_CLASSIFICACAO = '0'"), {}}; };
    return d;
}

Tfrmcons_classificacao_fiscal::Tfrmcons_classificacao_fiscal(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_classificacao_fiscal"), declaracao(), sempre(0), parent)
{
}
