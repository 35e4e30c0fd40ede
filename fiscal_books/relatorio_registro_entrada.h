#pragma once
// What the two reports of the weighed-goods entry register share: the
// filters (issue period and supplier, each behind its box), their checks and
// description, the fortnight of a register and its printed text.
#include "frames/relatorio_base.h"

#include <QDate>
#include <QString>

class QCheckBox;

// 1 when the day is 15 or less, else 2.
int QuinzenaRegistroEntrada(const QDate& data);
// "MARÇO - 1ª QUINZENA": the month's name in capitals and the fortnight.
QString TextoQuinzenaRegistroEntrada(int mes, int quinzena);

class TRelatorioRegistroEntrada : public TRelatorioBase {
    Q_OBJECT
public:
    TRelatorioRegistroEntrada(const QString& nomeFormulario, const QString& titulo, QWidget* pai);

    QCheckBox* cbemissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfornecedor = nullptr;
    CampoCodigoRelatorio* edtfornecedor = nullptr;

protected:
    void validarFiltros() override;
    // The current company's registers with the ticked filters, as conditions
    // on R (REGISTRO_ENTRADA); fills the filter description.
    void aplicarFiltros(SqlRelatorio& sql);
    // Boxes of the screen's own that "Limpar" unticks.
    void limparTambem(QCheckBox* caixa);
    // The page header, the filter band and the kind of page.
    static void montarCabecalho(report::Layout& l, bool paisagem);
};
