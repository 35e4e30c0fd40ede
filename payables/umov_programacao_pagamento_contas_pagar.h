#pragma once
// "Programação de Pagamento das Contas a Pagar...": a payment schedule by
// its number (the registration frame's number modes), its account, form of
// payment and dates, and the titles it holds, chosen with the picker.
#include "frames/cadastro_base.h"
#include "payables/programacao_pagar.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_programacao_pagamento_contas_pagar : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_programacao_pagamento_contas_pagar(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtconta = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtdata_agendamento = nullptr;
    ui::DataCodeEdit* edtforma_pagamento = nullptr;
    QLineEdit* edttotal = nullptr;
    QLabel* lblstatus = nullptr;
    QPushButton* btnconsultar = nullptr;
    QTableWidget* RxDBGrid1 = nullptr;

    // "Consultar": the schedule saved, then the picker.
    void consultar();
    // Delete in the member list.
    void retirarTitulo();
    const QList<TituloProgramacaoPagar>& membros() const { return membros_; }

protected:
    bool verificarCampos() override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void registroCarregado() override;
    QString referenciaLog(const QVariant& codigo) const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString status() const;
    void lerMembros();
    QList<TituloProgramacaoPagar> membros_;
    bool gravandoAoEntrar_ = false;
};
