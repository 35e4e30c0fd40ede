#pragma once
// What the monthly hours maps of the daily production control share: the
// year and month filters, the day titles of the generated month, the hours
// texts read or the generation stopped with the text and the record named,
// the machines with their available hours, and the landscape page with the
// day columns.
#include "frames/relatorio_base_gerar.h"

#include <array>
#include <functional>
#include <map>
#include <optional>

class QComboBox;
struct PeriodoMes;

// A machine of the register with the minutes it is available each weekday,
// Monday first.
struct MaquinaHorasProducao {
    int codigo = 0;
    QString descricao;
    std::array<int, 7> minutos{};
};

class TRelatorioHorasProducao : public TRelatorioGerarBase {
    Q_OBJECT
public:
    TRelatorioHorasProducao(const QString& nomeFormulario, const QString& titulo, bool colunasDias,
                            QWidget* pai = nullptr);

    QComboBox* cbano = nullptr;
    QComboBox* cbmes = nullptr;
    // The day titles of the last generation ("Seg 01"; empty before one and
    // past the month's end).
    QStringList titulosDias;
    // "Março / 2024" of the last generation.
    QString periodo;

    // The years offered: 1990 to next year.
    static QStringList anosLista(int anoAtual);
    static const QStringList& nomesMeses();

protected:
    int anoEscolhido() const;
    int mesEscolhido() const;
    // The month's period, titles and the printed period, at the start of a generation.
    void iniciarMes();
    // An hours text of a record in minutes, or the message and a silent stop.
    static int horasRegistro(const QString& texto, int numero);
    // Every machine of the company, by code, its available hours read.
    std::map<int, MaquinaHorasProducao> lerMaquinas();
    // A line per machine of the register, its description and available
    // hours set (a machine recorded but no longer registered adds its own).
    template <class Linha>
    std::map<int, Linha> linhasMaquinas()
    {
        std::map<int, Linha> linhas;
        for (const auto& [codigo, m] : lerMaquinas()) {
            Linha& l = linhas[codigo];
            l.descricao = m.descricao;
            l.disponivel = m.minutos;
        }
        return linhas;
    }
    // Runs `sql` (the daily control records) in query1 with the company and
    // the month bound as :EMPRESA, :INICIO and :FIM (exclusive), and hands
    // each record's number (its first column) to `registro`, the progress
    // counted and advanced.
    void percorrerControlesMes(SqlRelatorio& sql, const PeriodoMes& mes, EscopoProgresso& progresso,
                               const std::function<void(int numero)>& registro);

    // The first fields of tbtemp on the day maps: "MAQUINA",
    // "DESCRICAO_MAQUINA" and the 31 days.
    void adicionarCamposDias();

    // The grid's columns: code, description, the days (when the map has
    // them, titled by the last generation) and the columns after them.
    void colunasGrade(const QList<ui::ColumnSpec>& finais);
    // The landscape page: the standard header with "Mês / Ano..:" (and the
    // employee line), the address footer and a closing rule.
    report::Layout& montarPagina(LayoutRelatorio& lr, const QString* funcionario = nullptr);
    // The column header and detail of the day maps: "Máquina", 31 pairs of
    // weekday and day labels from the last generation's titles, then the
    // final columns (caption lines, field) 45 pixels wide each.
    void montarColunasDias(report::Layout& l, const QList<QPair<QStringList, QString>>& finais);

private:
    bool colunasDias_;
    QList<ui::ColumnSpec> finais_;
};

// The fields of the day columns of tbtemp: "DIA_01" .. "DIA_31".
QString CampoDia(int dia);

// The minutes recorded on each day of a day map's line (none: nothing recorded).
using DiasHorasProducao = std::array<std::optional<int>, 31>;
// Appends a line's 31 day values (the hours text, empty where nothing was
// recorded), adds them to the day totals and gives the line's minutes.
int ValoresDiasHorasProducao(QVariantList& valores, const DiasHorasProducao& dias, std::array<int, 31>& porDia);
// The total line of a day map up to its days: the total code,
// "T.O.T.A.L ==> " and each day's hours (empty for none); `geral` gets
// their minutes.
QVariantList TotaisDiasHorasProducao(const std::array<int, 31>& porDia, int& geral);
