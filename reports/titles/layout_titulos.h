#pragma once
// What the title reports' layouts share: columns declared once for the
// graphic and the text-printer layout, total lines under chosen columns, the
// per-row lateness, interest and instalment texts of a receivable title, and
// the instalment count of the report queries.
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"
#include "platform/report/layout.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

// The date a title report's period applies to ("Emissão", "Vencimento", "Recebimento").
enum TipoDataTitulo { DataEmissao = 0, DataVencimento = 1, DataRecebimento = 2 };

// A stored amount rounded to cents (0 when null), and a date column's day.
double ValorCampoCentavos(const db::Field& campo);
QVariant DiaCampo(const db::Field& campo);

// "Títulos em Aberto": only titles with a balance.
OpcaoFiltroRelatorio OpcaoTitulosAbertos(QCheckBox* caixa);
// "<base> das Emissões ( Todos ) de ", "<base> dos Vencimentos ( Abertos ) de ",
// "<base> ( Pagos ) de " (receipt dates), then the period.
QString TituloPorDataExibir(const QString& base, int tipoData, int exibir, const PeriodoRelatorio& periodo);
// Receipt dates come with the receipts listing: choosing them selects the
// option `recebidos` and locks the group; other dates unlock it. Returned to
// be run with the defaults too.
std::function<void()> LigarRecebimentoAosRecebidos(QComboBox* combo, const GrupoOpcoesRelatorio& exibir, int recebidos);

struct ColunaTitulo {
    QString titulo;
    report::ValueFunction valor;
    QString mascara;
    double x = 0, w = 0; // pixels of the graphic layout
    bool direita = false;
};

// A column of the row as it stands.
report::ValueFunction CampoTitulo(const QString& nome);
// A money column computed by the statement, in cents as printed, so the
// totals add up to the lines (empty when null).
report::ValueFunction CampoCentavos(const QString& nome);
// The day of a DATE or TIMESTAMP column (empty when null).
QDate DataTitulo(const report::Context& c, const QString& nome);
report::ValueFunction CampoData(const QString& nome);

// Whole days late of the row's title (R_SALDO, R_VENCIMENTO,
// R_DATA_RECEBIMENTO), counted to the station's today.
int DiasAtrasoLinha(const report::Context& c);
// Interest per day of the row's balance at its monthly rate.
double JurosDiaLinha(const report::Context& c);
// Interest of the row: per day times the days late, rounded to cents.
double JurosLinha(const report::Context& c);
// "seq/count" of the row (R_SEQ, QUANTIDADE_PARCELAS).
QString ParcelaLinha(const report::Context& c);

// `(SELECT COUNT(...) FROM RECEBER R1 ...) QUANTIDADE_PARCELAS`: the titles of
// the same company, kind, party, number and series as R.
QString SubconsultaParcelasReceber();

// The same count over PAGAR P1 for the payable title P.
QString SubconsultaParcelasPagar();
// `(SELECT FIRST 1 ...) SEGMENTACAO`: the segment of the first purchase invoice
// behind the payable title P (the supplier's invoice of that number and series);
// a scalar, so that a title two entries match is one row.
QString SubconsultaSegmentacaoPagar();
// "seq/count" of a payable row (P_SEQ, QUANTIDADE_PARCELAS), "Parc/Qtde".
QString ParcelaPagarLinha(const report::Context& c);

// The text-printer twin of a graphic layout's columns: the date columns
// ("Emissão", "Vencto", "Data Pagto") wide enough for dd/mm/yyyy and every
// column placed right after the one before it.
void EmpacotarColunasTexto(std::vector<ColunaTitulo>& colunas);

// The columns of one layout: captions, detail fields and total lines at the
// same places, in pixels on a graphic layout and scaled to characters on a
// text-printer one.
class ColunasTitulos {
public:
    ColunasTitulos(report::Layout& layout, bool texto, std::vector<ColunaTitulo> colunas);

    double linha() const { return linha_; }
    bool texto() const { return texto_; }
    QRectF posicao(const QString& titulo, double y) const;
    // The captions and a rule under them.
    void cabecalho(report::Band& banda) const;
    // One line of the row's values.
    void detalhe(report::Band& banda) const;
    // A rule, the caption ending before the first summed column, and the
    // sums of the named columns over the band's scope.
    void totais(report::Band& banda, const report::ValueFunction& rotulo, const QStringList& somas,
                bool negrito = true, double y0 = 0) const;
    // A line of text across the band at y (group headers).
    report::Element& texto(report::Band& banda, double y, const report::ValueFunction& valor) const;

private:
    QRectF retangulo(double x, double w, double y) const;
    report::Layout& layout_;
    bool texto_;
    double linha_;
    std::vector<ColunaTitulo> colunas_;
};

report::ValueFunction TextoFixo(const QString& texto);
