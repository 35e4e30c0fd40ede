#pragma once
// What the payables reports of a period share: the company (0 = all), the
// period of issue, due or payment dates, "Exibir Somente: " Todos / Abertos /
// Pagos (payment dates choose and lock "Pagos"), and the pieces of their
// queries: the period's condition and the settlements that count as paid.
#include "frames/relatorio_base.h"

class QComboBox;

class TRelatorioPagarPeriodo : public TRelatorioBase {
    Q_OBJECT
public:
    enum Exibir { Todos = 0, Abertos = 1, Pagos = 2 };

    TRelatorioPagarPeriodo(const QString& nomeFormulario, const QString& titulo, QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro = nullptr;
    GrupoOpcoesRelatorio rgexibir;

    // Settlement lines listed: "Pagos" (always with payment dates).
    bool listaPagamentos() const;

protected:
    // The company, the period and its date kind, in the screen's order.
    void adicionarEmpresaPeriodo();
    // The radio group "Exibir Somente: ", "Todos" by default.
    void adicionarExibir();
    // The date column of the kind (P.EMISSAO, P.VENCIMENTO or I.DATA), the
    // whole days of the period bound as :DATA_INICIAL and :DATA_SEGUINTE.
    QString condicaoPeriodo(SqlRelatorio& sql) const;
    // "P.EMPRESA = :EMPRESA" when one company is chosen, else nothing.
    QStringList condicaoEmpresa(SqlRelatorio& sql) const;
};

// A settlement counts as paid money unless its payment form is an
// accounting-only one; a settlement without a payment form counts too.
inline const QString CondicaoBaixaFinanceira = QStringLiteral("COALESCE(FP.TIPO_BAIXA, '') <> 'Contábil'");
