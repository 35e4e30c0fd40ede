#pragma once
// The items of the internal control documents of the current company,
// customer by customer and document by document with due dates, freight and
// totals; or without values (a loading list); or summed by product.
#include "frames/relatorio_base.h"

#include <QHash>
#include <QPair>

class QCheckBox;
class QLineEdit;

class Tfrmrel_mapa_controle_interno_detalhado : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_controle_interno_detalhado(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    QLineEdit* edtcarga_inicial = nullptr;
    QLineEdit* edtcarga_final = nullptr;
    FaixaCodigosRelatorio cliente;
    FaixaCodigosRelatorio produto;
    FaixaCodigosRelatorio representante;
    GrupoOpcoesRelatorio rgagrupar;
    QCheckBox* cbordenar_nome = nullptr;
    QCheckBox* cbordenar_carga = nullptr;
    QCheckBox* cbimprimir_valores = nullptr;

    bool porProduto() const { return rgagrupar.indice() == 1; }
    // The due dates of a listed document (customer, number): "dd/mm/yyyy - 1.234,56" lines.
    QStringList vencimentos(int cliente, int numero) const { return vencimentos_.value({cliente, numero}); }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void condicoes(SqlRelatorio& sql) const;
    QHash<QPair<int, int>, QStringList> vencimentos_;
};
