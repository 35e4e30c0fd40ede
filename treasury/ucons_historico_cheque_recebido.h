#pragma once
// The company's received cheques of one status, with the totals of every
// status below the list; a row opens the cheque's sheet.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"
#include "treasury/cheques_recebidos.h"

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QTableView;
namespace ui {
class DataTableModel;
}

class Tfrmcons_historico_cheque_recebido : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cheque_recebido(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cheque_recebido() override;

    // "Pendentes", "Em Depósito", "Baixados", "Devolvidos", "Todos"
    std::array<QCheckBox*, 5> caixas{};
    QTableView* dbgrid = nullptr;
    std::array<QLineEdit*, 5> edttotais{};
    std::unique_ptr<db::Transaction> trcheque;
    std::unique_ptr<db::Query> qrcheque_recebido;

    const QString& status() const { return status_; }
    int linhas() const;
    QVariant valor(int linha, const QString& campo) const;
    void marcar(int caixa);
    void ordenarPor(const QString& titulo);
    void btnlimparClick();
    // Enter, double click: the sheet of the row's cheque.
    void abrirFicha();

protected:
    void screenShown() override;

private:
    void carregar();
    QString status_ = ChequePendente;
    QString ordem_;
    ui::DataTableModel* modelo_ = nullptr;
};

class Tfrmcons_historico_cliente_cheque_recebido : public ui::Screen {
    Q_OBJECT
public:
    // Shows cheque NumeroDocumento and steps through the cheques of ClienteAtual.
    explicit Tfrmcons_historico_cliente_cheque_recebido(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_cheque_recebido() override;

    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtstatus = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QTableView* dbgrid = nullptr;
    std::unique_ptr<db::Transaction> trficha;
    std::unique_ptr<db::Query> qrit_cheque_recebido;

    int cliente() const { return cliente_; }
    void carregar(int numero);
    void anterior();
    void proximo();

private:
    QList<QPair<QString, QLineEdit*>> campos_;
    ui::DataTableModel* modelo_ = nullptr;
    int cliente_ = 0;
};
