#pragma once
// What the report screens with " Opções de Filtro " share: each option
// declares its conditions as data (a column of the program, an operator,
// bound values) and its lines of the filter description; the ticked ones,
// in their order, give the WHERE part of the report query and the three
// columns FiltroRelatorio1..3 that the filter band prints. Also the progress
// window of a report's long work, closed however the work ends.
#include "frames/relatorio_base.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;

// One condition: `coluna operador :valor` (BETWEEN takes two values, IS NULL
// and IS NOT NULL none). The column is a constant of the program; anything
// that is not a column name is refused.
struct CondicaoRelatorio {
    QString coluna;
    QString operador = QStringLiteral("=");
    QVariantList valores;

    static CondicaoRelatorio igual(const QString& coluna, const QVariant& valor);
    static CondicaoRelatorio diferente(const QString& coluna, const QVariant& valor);
    static CondicaoRelatorio entre(const QString& coluna, const QVariant& inicial, const QVariant& final);
};

// The days from `inicial` to `final`, both whole, as [first day, day after
// the last): right for DATE columns and for TIMESTAMP columns whose values
// carry a time of day.
QList<CondicaoRelatorio> CondicoesDias(const QString& coluna, const QDate& inicial, const QDate& final);

// One line of the filter description: the label ("Empresa ==>"), the code
// as typed and the text beside it (" - " and the name, or the period).
struct LinhaFiltroRelatorio {
    QString rotulo;
    QString codigo;
    QString descricao;
};

struct OpcaoFiltroRelatorio {
    // The option's box; none: the option always applies.
    QCheckBox* caixa = nullptr;
    std::function<QList<CondicaoRelatorio>()> condicoes;
    std::function<QList<LinhaFiltroRelatorio>()> linhas;
    // A further test of whether the option applies (an unticked box that
    // adds a condition, such as "Listar Inativos").
    std::function<bool()> ativa;

    bool aplica() const;
};

// Appends to the query, for each option that applies in the order given, its
// conditions: the first line " WHERE " (unless jaTemWhere), the others
// "  AND "; each value bound as :FILTRO_n. FiltroRelatorio1..3 are emptied
// and get one line per description line, each ended by a carriage return.
void AplicarOpcoesFiltro(const QList<OpcaoFiltroRelatorio>& opcoes, SqlRelatorio& sql, bool jaTemWhere = false);

// The controls of a code field (label, code, button, name), shown and
// hidden with its filter box.
QList<QWidget*> ControlesCodigo(CampoCodigoRelatorio* campo);
// A code filter's option: `coluna = code` (a text code bound as its text)
// and its line "<rotulo>" / code / " - " name.
OpcaoFiltroRelatorio OpcaoCodigo(QCheckBox* caixa, CampoCodigoRelatorio* campo, const QString& coluna,
                                 const QString& rotulo);
// A period's option: the whole days of coluna() from the initial to the final
// date (no condition while coluna() is empty), and its line rotulo() / " " /
// " " initial " à " final.
OpcaoFiltroRelatorio OpcaoPeriodo(QCheckBox* caixa, const PeriodoRelatorio& periodo, std::function<QString()> coluna,
                                  std::function<QString()> rotulo);

// The label the screen put beside a field (its buddy), or nothing.
QWidget* RotuloDe(QWidget* campo);
// A ticked filter names a code of its registry: read again, and when it does
// not exist, the warning, the focus on the code and a silent abort. On a
// screen that checks in the order of its fields, the date fields above it
// are checked first.
void ExigirCodigo(CampoCodigoRelatorio* campo, const QString& mensagem, bool soNoPai = false);
// The filter line of a code: the label, the code as typed, " - " and its name.
LinhaFiltroRelatorio LinhaFiltroCodigo(const QString& rotulo, const CampoCodigoRelatorio* campo);

// A rule across a band at y: a row of "-" on a text-printer layout, a drawn
// line on a graphic one.
void MontarRegraRelatorio(report::Layout& layout, report::Band& banda, double y, bool texto);

// The band "Opções de Filtro ==>" with the three columns of FiltroRelatorio1..3
// side by side, on the report's title band (first page).
void MontarFaixaFiltros(report::Layout& layout);

// The shared progress window for a report's work: open while the scope
// lives, closed when it ends, by return or by an error. contar() shows the
// gauge over a number of rows; avancar() is called once per row and moves
// the gauge every 5 % of them.
class EscopoProgresso {
public:
    explicit EscopoProgresso(const QString& texto);
    ~EscopoProgresso();
    EscopoProgresso(const EscopoProgresso&) = delete;
    EscopoProgresso& operator=(const EscopoProgresso&) = delete;

    void texto(const QString& texto);
    void contar(int total, const QString& texto = QString());
    void avancar();
    // The rest of the gauge and the phase's text once more.
    void concluir();

private:
    int total_ = 0;
    int contador_ = 0;
    double passo_ = 0;
    QString textoFase_;
};
