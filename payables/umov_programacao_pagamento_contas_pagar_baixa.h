#pragma once
// "Baixa da Programação de Pagamento das Contas a Pagar...": the payment
// schedules of one account, settled in one step, re-dated or reversed.
#include "payables/programacao_pagar.h"
#include "platform/ui/screen.h"

class QPushButton;
class QRadioButton;
class QTableWidget;

// The account's schedules: pending, settled or all, in a program-made order.
enum class SituacaoProgramacaoPagar { Pendentes, Baixadas, Todas };
QList<ProgramacaoPagar> ListarProgramacoesPagar(db::Transaction& tr, int conta, SituacaoProgramacaoPagar situacao,
                                               const QString& ordem);
// The order of a clicked column title; empty keeps the current one.
QString OrdemColunaProgramacaoPagar(const QString& titulo);

class Tfrmmov_programacao_pagamento_contas_pagar_baixa : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_programacao_pagamento_contas_pagar_baixa(QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbbaixado = nullptr;
    QRadioButton* rbtodos = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void filtrar();
    void baixar();
    void alterar();
    void estornar();
    int conta() const { return conta_; }
    const QList<ProgramacaoPagar>& programacoes() const { return lista_; }

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    const ProgramacaoPagar* atual() const;
    bool escolherConta();
    // The settlement date asked and checked (invalid: refused, told).
    QDate perguntarData(const ProgramacaoPagar& p);
    void terminar(const QString& observacao, int numero);
    int conta_ = 0;
    QString descricaoConta_;
    QString ordem_ = QStringLiteral("ORDER BY P.EMPRESA, P.EMISSAO");
    QList<ProgramacaoPagar> lista_;
};
