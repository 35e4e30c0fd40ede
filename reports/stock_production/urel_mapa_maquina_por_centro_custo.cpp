#include "reports/stock_production/urel_mapa_maquina_por_centro_custo.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/colunas_producao.h"
#include "services/globais.h"

#include <QPushButton>

namespace {

// Monday to Sunday as the query lists them; printed from Sunday.
const char* const diasMaquinaCentro[] = {"SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SABADO", "DOMINGO"};

} // namespace

Tfrmrel_mapa_maquina_por_centro_custo::Tfrmrel_mapa_maquina_por_centro_custo(QWidget* pai)
    : TRelatorioCentroCusto(QStringLiteral("frmrel_mapa_maquina_por_centro_custo"),
                            QStringLiteral("Mapa das Máquinas por Centro de Custo..."), pai)
{
    // "&Limpar" resets the fields only when its button has the focus (a
    // click or F5 gives it the focus first); its accelerator alone does not.
    disconnect(btnlimpar, &QPushButton::clicked, nullptr, nullptr);
    connect(btnlimpar, &QPushButton::clicked, this, [this] {
        if (focusWidget() == btnlimpar)
            executarAcao([this] { Limpar(); });
    });
    montarLayouts([this](LayoutRelatorio& lr) { montarLayout(lr); });
}

QString Tfrmrel_mapa_maquina_por_centro_custo::montarTitulo()
{
    return QStringLiteral("Mapa das Máquinas por Centro de Custo");
}

void Tfrmrel_mapa_maquina_por_centro_custo::montarConsulta(SqlRelatorio& sql)
{
    QStringList horas, ordem;
    for (const char* d : diasMaquinaCentro) {
        horas << QStringLiteral("M.HORA_DISPONIVEL_%1 M_HORA_DISPONIVEL_%1").arg(QLatin1String(d));
        ordem << QStringLiteral("M.HORA_DISPONIVEL_%1").arg(QLatin1String(d));
    }
    sql << QStringLiteral("SELECT M.CENTRO_CUSTO M_CENTRO_CUSTO, M.CADASTRO M_CADASTRO, M.DESCRICAO M_DESCRICAO, ") +
               horas.join(QStringLiteral(", ")) + QStringLiteral(", C.DESCRICAO C_DESCRICAO")
        << QStringLiteral("FROM MAQUINA M")
        << QStringLiteral("LEFT OUTER JOIN CENTRO_CUSTO C ON C.EMPRESA = M.EMPRESA AND C.CADASTRO = M.CENTRO_CUSTO")
        << QStringLiteral("WHERE M.EMPRESA = :EMPRESA AND M.CENTRO_CUSTO BETWEEN :CENTRO_CUSTO_INICIAL AND "
                          ":CENTRO_CUSTO_FINAL")
        << QStringLiteral("GROUP BY M.CENTRO_CUSTO, M.CADASTRO, M.DESCRICAO, ") + ordem.join(QStringLiteral(", ")) +
               QStringLiteral(", C.DESCRICAO")
        << QStringLiteral("ORDER BY C.DESCRICAO, M.CENTRO_CUSTO, M.DESCRICAO, M.CADASTRO, ") +
               ordem.join(QStringLiteral(", "));
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    parametrosFaixa(sql);
}

void Tfrmrel_mapa_maquina_por_centro_custo::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    const double linha = t ? 1 : px(14);
    // Sunday first on paper.
    QList<ColunaProducao> colunas{
        {QStringLiteral("Código"), QStringLiteral("M_CADASTRO"), 0, 60, 0, 8, Qt::AlignRight},
        {QStringLiteral("Descrição da Máquina"), QStringLiteral("M_DESCRICAO"), 70, 280, 10, 50, Qt::AlignLeft}};
    const char* titulos[] = {"Dom.", "Seg.", "Ter.", "Qua.", "Qui.", "Sex.", "Sáb."};
    for (int i = 0; i < 7; ++i) {
        const char* dia = diasMaquinaCentro[(i + 6) % 7];
        colunas.append({QString::fromUtf8(titulos[i]), QStringLiteral("M_HORA_DISPONIVEL_") + QLatin1String(dia),
                        360.0 + i * 50, 45, 62.0 + i * 8, 6, Qt::AlignRight});
    }
    MontarColunasProducao(l, t, linha, colunas);
    MontarRegraColunasProducao(l, t, linha);

    report::Group& g = grupoCentro(l, t, QStringLiteral("M_CENTRO_CUSTO"));
    g.footer.height = t ? 2 : linha + px(6);
    const QRectF rotulo = t ? QRectF(10, 0, 50, 1) : QRectF(px(70), px(3), px(280), linha);
    const QRectF conta = t ? QRectF(62, 0, 8, 1) : QRectF(px(360), px(3), px(45), linha);
    g.footer.addLabel(rotulo, t ? QStringLiteral("T.O.T.A.L    C.E.N.T.R.O  C.U.S.T.O.:")
                                : QStringLiteral("T.O.T.A.L    C.E.N.T.R.O  C.U.S.T.O..:"));
    g.footer.addTotal(conta, report::TotalKind::Count, QStringLiteral("M_CADASTRO"), QStringLiteral("0"));
    l.summary.height = t ? 2 : linha + px(6);
    MontarRegraRelatorio(l, l.summary, 0, t);
    l.summary.addLabel(rotulo.translated(0, t ? 1 : 0), QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    l.summary.addTotal(conta.translated(0, t ? 1 : 0), report::TotalKind::Count, QStringLiteral("M_CADASTRO"),
                       QStringLiteral("0"));
}
