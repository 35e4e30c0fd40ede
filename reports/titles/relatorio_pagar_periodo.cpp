#include "reports/titles/relatorio_pagar_periodo.h"

#include "reports/titles/layout_titulos.h"

#include <QComboBox>
#include <QDateTime>

TRelatorioPagarPeriodo::TRelatorioPagarPeriodo(const QString& nomeFormulario, const QString& titulo, QWidget* pai)
    : TRelatorioBase(nomeFormulario, titulo, pai)
{
}

void TRelatorioPagarPeriodo::adicionarEmpresaPeriodo()
{
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS EMPRESAS..."));
    periodo = adicionarPeriodo();
    cbfiltro = adicionarCombo(QStringLiteral("cbfiltro"), QStringLiteral("Filtrar por"),
                              {QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Pagamento")},
                              DataVencimento);
    rotularPeriodoPeloCombo(cbfiltro, periodo,
                            {{QStringLiteral("Emissão Inicial"), QStringLiteral("Emissão Final")},
                             {QStringLiteral("Vencto Inicial"), QStringLiteral("Vencto Final")},
                             {QStringLiteral("Pagto Inicial"), QStringLiteral("Pagto Final")}});
    periodo.rotular(QStringLiteral("Vencto Inicial"), QStringLiteral("Vencto Final"));
}

void TRelatorioPagarPeriodo::adicionarExibir()
{
    rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Exibir Somente: "),
                               {QStringLiteral("Todos"), QStringLiteral("Abertos"), QStringLiteral("Pagos")}, Todos);
    adicionarPadrao(LigarRecebimentoAosRecebidos(cbfiltro, rgexibir, Pagos));
}

bool TRelatorioPagarPeriodo::listaPagamentos() const
{
    return rgexibir.indice() == Pagos || cbfiltro->currentIndex() == DataRecebimento;
}

QString TRelatorioPagarPeriodo::condicaoPeriodo(SqlRelatorio& sql) const
{
    const int tipo = cbfiltro->currentIndex();
    const QString coluna = tipo == DataEmissao      ? QStringLiteral("P.EMISSAO")
                           : tipo == DataVencimento ? QStringLiteral("P.VENCIMENTO")
                                                    : QStringLiteral("I.DATA");
    // The whole last day, whatever the time a title or payment carries.
    sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
    return QStringLiteral("%1 >= :DATA_INICIAL AND %1 < :DATA_SEGUINTE").arg(coluna);
}

QStringList TRelatorioPagarPeriodo::condicaoEmpresa(SqlRelatorio& sql) const
{
    if (edtempresa->valor() == 0)
        return {};
    sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
    return {QStringLiteral("P.EMPRESA = :EMPRESA")};
}
