#include "fiscal_tables/ucons_motivo_desoneracao_icms.h"

namespace {

// The caller's conditions on the situation rows (FiltroMotivoPorTributo) in
// one EXISTS, so a reason allowed for the situation is listed once.
CondicoesConsulta porTributo()
{
    FiltroPesquisaEstruturado detalhe;
    for (CondicaoPesquisa c : FiltroPesquisa.condicoes) {
        QString coluna = c.coluna.toUpper();
        if (coluna.startsWith(QLatin1String("I.")))
            coluna = coluna.mid(2);
        if (coluna != QLatin1String("TRIBUTO_ICMS"))
            continue;
        c.coluna = QStringLiteral("I.TRIBUTO_ICMS");
        detalhe.condicoes.append(c);
    }
    CondicoesConsulta r;
    if (detalhe.condicoes.isEmpty())
        return r;
    r.sql = QStringLiteral(" AND EXISTS (SELECT 1 FROM IT_MOTIVO_DESONERACAO_ICMS I"
                           " WHERE I.CADASTRO = MOTIVO_DESONERACAO_ICMS.CADASTRO%1)")
                .arg(CondicoesSqlFiltro(detalhe));
    for (int i = 0; i < detalhe.condicoes.size(); ++i)
        r.valores.insert(QStringLiteral("FILTRO_%1").arg(i + 1), detalhe.condicoes[i].valor);
    return r;
}

} // namespace

DeclaracaoConsulta Tfrmcons_motivo_desoneracao_icms::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoDescricao(QStringLiteral("Consulta de Motivo de Desoneração do ICMS..."),
                                                     QStringLiteral("MOTIVO_DESONERACAO_ICMS"),
                                                     QStringLiteral("Descrição do Motivo de Desoneração do ICMS"));
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição  ( F2 ) "), Qt::Key_F2,
                 QStringLiteral("n"), false, {}, true}};
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    d.condicoes = porTributo;
    return d;
}

// Always the code order from CodigoSelecionado (0: every reason), whatever
// description the caller left in TextoPesquisa.
Tfrmcons_motivo_desoneracao_icms::Tfrmcons_motivo_desoneracao_icms(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_motivo_desoneracao_icms"), declaracao(),
                         {[] { return -1; }, true, true}, parent)
{
}
