#pragma once
// The statement of the current company's bank and cash accounts over a
// period: by reference, one line per day, every posting with the customer
// cheques still held, or every account with its postings; opening and day
// balances, and the cash and cheque split with the ageing of pending cheques.
#include "frames/relatorio_filtros.h"
#include "reports/titles/regras_relatorios_cheques.h"

#include <QDate>

#include <array>
#include <map>
#include <utility>

class QCheckBox;

class Tfrmrel_mapa_extrato_bancario : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_extrato_bancario(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GrupoOpcoesRelatorio rgtipo_conta;
    FaixaCodigosRelatorio conta;
    QCheckBox* cbnao_listar_contas_sem_movimentacao = nullptr;
    QCheckBox* cbreferencia = nullptr;
    QCheckBox* cbresumido = nullptr;
    QCheckBox* cblistar_cheque_cliente = nullptr;

    LayoutExtrato layoutAtual() const;
    LayoutRelatorio* escolherLayout() override;

    // What the layouts read besides the rows, gathered once per run.
    struct SaldoAnterior {
        QDate data;
        double saldo = 0;
    };
    std::map<int, SaldoAnterior> saldosAnteriores;
    std::map<std::pair<int, QDate>, double> saldosDia;
    std::map<std::pair<int, int>, double> saldosReferencia;  // (account, posting number)
    struct ContaResumo {
        int conta = 0;
        QString descricao;
        double dinheiro = 0, cheque = 0, total = 0;
    };
    std::vector<ContaResumo> contasResumo;
    double totalDinheiro = 0, totalCheque = 0;
    std::array<double, FaixasIdadeCheque> idadeCheques{};

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr, LayoutExtrato caso);
    void montarResumo(report::Layout& l, report::Band& banda);
    // The account condition of the options, on the given column, and its parameters.
    void condicaoConta(SqlRelatorio& sql, const QString& coluna, bool primeira) const;
    void tipoContaAlterado();
    std::pair<bool, bool> mantidas_{false, false};
};
