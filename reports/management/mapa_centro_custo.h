#pragma once
// The expense and the revenue maps: the postings issued in a period, by
// account, and by cost centre first when the company's financial postings
// carry cost centres; one line per posting or per account. The two screens
// differ only in their table, their party and their titles.
#include "frames/relatorio_base.h"

class QCheckBox;

class TRelatorioMapaCentroCusto : public TRelatorioBase {
    Q_OBJECT
public:
    enum class Lancamento { Despesa, Receita };

    TRelatorioMapaCentroCusto(Lancamento tipo, const QString& nomeFormulario, const QString& titulo,
                              QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio parte;  // suppliers or customers
    FaixaCodigosRelatorio centro;
    FaixaCodigosRelatorio plano_contas;
    QCheckBox* cbresumir = nullptr;
    QCheckBox* cbordenar = nullptr;

    // Cost centres take part (the company parameter reads "2").
    static bool ComCentroCusto();
    // The report the filters choose: "rl", "rl_resumido", "rl_centro", "rl_resumido_centro".
    QString nomeLayout() const;
    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void aposPadroes() override;

    // Column prefix of the postings ("D_" or "R_") and the cost centre's description column.
    QString prefixo() const;
    QString colunaDescricaoCentro() const;
    QString colunaNomeParte() const;

private:
    void montarLayout(const QString& nome, bool resumido, bool porCentro);
    Lancamento tipo_;
};
