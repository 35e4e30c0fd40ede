#pragma once
// The cash-flow forecast from a reference date: what is to be received and
// paid day by day (titles, cheques, pending orders, the unspent fixed-expense
// budget), walked from the balance available in the accounts, one line per
// day (synthetic) or per document with day totals (analytic).
#include "frames/relatorio_base_gerar.h"
#include "reports/management/regras_gerenciais.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class Tfrmrel_mapa_previsao_fluxo_caixa : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_previsao_fluxo_caixa(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data_referencia = nullptr;
    CampoDataRelatorio* edtdata_referencia = nullptr;
    QLineEdit* edtquantidade_dias = nullptr;
    QCheckBox* cbanalitico = nullptr;
    QCheckBox* cbsintetico = nullptr;
    QCheckBox* cbcheques_emitidos = nullptr;
    QCheckBox* cbcheques_recebidos = nullptr;
    QCheckBox* cborcados = nullptr;
    QCheckBox* cbpedidos_venda_pendentes = nullptr;
    QCheckBox* cbpedidos_compra_pendentes = nullptr;
    QCheckBox* cbmostrar_saldo_positivo = nullptr;
    QLineEdit* edtsaldo_disponivel = nullptr;
    QLineEdit* edttotal_pagar = nullptr;
    QLineEdit* edttotal_receber = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLabel* lblquantidade_dias_saldo_positivo = nullptr;
    // The accounts of the starting balance, as the last generation read them.
    db::MemoryTable* tbcontas = nullptr;
    // Statements run by the last generation.
    int consultas = 0;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    LayoutRelatorio* escolherLayout() override;
    void aposMostrarTabela() override;

private:
    void limparResultados();
    void montarLayout(bool analitico);
    int quantidadeDias() const;
    bool analitico() const;
    void janela(SqlRelatorio& sql, const QString& coluna, bool comWhere) const;
    void empresa(SqlRelatorio& sql, const QString& alias, bool comWhere) const;
    double saldoInicial();

    // The values of the last generation that printing reads.
    QDate referenciaGerada_;
    bool analiticoGerado_ = false;
};
