#pragma once
// The sales order lookup every screen that asks for an order opens: the
// company's orders by number, issue date, customer, CNPJ/CPF or the
// customer's purchase order, narrowed to one status, coloured by status.
// The chosen order's number comes back in CodigoSelecionado (0: none).
#include "frames/consulta_base.h"

#include <memory>

class QRadioButton;

// What the list is narrowed to and ordered by, shared by the form and the
// statements it reads with.
struct EstadoConsultaPedido {
    QString status;      // empty: every status
    int ordemLista = 2;  // the ordering of the last search key chosen
    // The first row a typed search matched; the next listing starts there.
    bool achado = false;
    int numeroAchado = 0;
    QVariant valorAchado;
};

// The first row, in the ordering of the list, whose key column matches a
// typed value (chaveBusca -1: the purchase order); the next listing starts
// there. False when no row of the status filter matches.
bool LocalizarPedidoVenda(const db::Database& banco, EstadoConsultaPedido& estado, int chaveBusca,
                          const QString& texto);

class Tfrmcons_pedido_venda : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao(std::shared_ptr<EstadoConsultaPedido> estado);

    explicit Tfrmcons_pedido_venda(QWidget* parent = nullptr);

    QCheckBox* cbnumero = nullptr;
    QCheckBox* cbemissao = nullptr;
    QCheckBox* cbcliente = nullptr;
    QCheckBox* cbcnpj = nullptr;
    QCheckBox* cbordem_compra = nullptr;
    QRadioButton* rbpedidos_todos = nullptr;
    QRadioButton* rbpedidos_pendentes = nullptr;
    QRadioButton* rbpedidos_liberados = nullptr;
    QRadioButton* rbpedidos_faturados = nullptr;
    QRadioButton* rbpedidos_programados = nullptr;

    // Rebuilds the list with the status filter and the ordering in force.
    void MontarConsultaPedidos();

protected:
    void screenShown() override;
    bool aceitaDigitado(const QString& texto) override;

private:
    Tfrmcons_pedido_venda(std::shared_ptr<EstadoConsultaPedido> estado, QWidget* parent);
    void filtrarStatus(QRadioButton* botao, const QString& status);
    void tituloClicado(int secao);
    std::shared_ptr<EstadoConsultaPedido> estado_;
};
