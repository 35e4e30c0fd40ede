#pragma once
// A company's general position: the month's sales and purchases by group
// and structure with the orders of the next three months and the average
// terms; receivables and payables by month with the delinquency and the
// unspent fixed-expense budget; account balances and a short cash forecast.
#include "frames/relatorio_base_gerar.h"

#include <array>
#include <memory>

class GradeTrabalho;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class Tfrmrel_mapa_posicao_geral : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_posicao_geral(QWidget* pai = nullptr);
    ~Tfrmrel_mapa_posicao_geral() override;

    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbano = nullptr;
    QComboBox* cbmes = nullptr;
    QTabWidget* pc = nullptr;

    // First tab.
    db::MemoryTable* tbcompra = nullptr;
    std::unique_ptr<GradeTrabalho> dbcompra;
    QLineEdit* edttotal_venda = nullptr;
    QLineEdit* edtpercentual_venda = nullptr;
    std::array<QLineEdit*, 3> edttotal_pedido_venda{};
    QLineEdit* edtprazo_medio_venda = nullptr;
    QLineEdit* edttotal_compra = nullptr;
    QLineEdit* edtpercentual_compra = nullptr;
    std::array<QLineEdit*, 3> edttotal_pedido_compra{};
    QLineEdit* edtprazo_medio_compra = nullptr;
    QLineEdit* edttotal_pedido_compra_atrazado = nullptr;
    std::array<QLineEdit*, 3> edttotal_previsao_pedido_compra{};

    // Second tab.
    std::array<QLabel*, 5> lbltotal_a_vencer_contas_receber{};
    std::array<QLineEdit*, 6> edttotal_a_vencer_contas_receber{};
    std::array<QLabel*, 5> lbltotal_vencido_contas_receber{};
    std::array<QLineEdit*, 6> edttotal_vencido_contas_receber{};
    std::array<QLabel*, 12> lblpercentual_inadiplencia_contas_receber{};
    std::array<QLineEdit*, 12> edtpercentual_inadiplencia_contas_receber{};
    db::MemoryTable* tbcontas_pagar = nullptr;
    std::unique_ptr<GradeTrabalho> dbcontas_pagar;
    QLineEdit* edttotal_vencido_contas_pagar = nullptr;
    std::array<QLineEdit*, 3> edttotal_a_vencer_contas_pagar_mes{};
    QLineEdit* edttotal_a_vencer_contas_pagar = nullptr;

    // Third tab.
    db::MemoryTable* tbconta = nullptr;
    std::unique_ptr<GradeTrabalho> dbextrato_bancario;
    QLineEdit* edtsaldo_disponivel = nullptr;
    db::MemoryTable* tbprevisao_fluxo_caixa = nullptr;
    std::unique_ptr<GradeTrabalho> dbprevisao_fluxo_caixa;
    QLineEdit* edtdias = nullptr;

    // The order-month titles of the last run (sales, purchases, payables).
    QStringList titulosMeses;
    // Statements run by the last generation.
    int consultas = 0;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    bool prepararParaImprimir() override;

private:
    void GeraVendasPorGrupo(EscopoProgresso& progresso);
    void GeraComprasPorEstrutura();
    void GeraReceberPagarMensal();
    void GeraSaldosContasVencimentos();
    void limparResultados();
    void colunasMeses();
    void montarPagina();
    void montarPrevisao();
    void linhasPagina();
    // query1 over the SQL, opened; counted.
    void abrir(SqlRelatorio& sql);
    void empresa(SqlRelatorio& sql, const QString& coluna, const QString& nome = QStringLiteral("EMPRESA"));
    int empresa_ = 0;
};
