#pragma once
// The supplier history: for one supplier chosen as it opens, its payable
// titles with the ageing of the open balance, its purchase invoices and the
// returns issued to it, its purchase orders and its first, largest and last
// purchase; each list opens its document. Nothing here writes.
#include "parties/historico_cliente.h"
#include "payables/historico_pagar.h"
#include "platform/ui/screen.h"

class QLineEdit;
class QTableWidget;

class Tfrmcons_historico_fornecedor : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_fornecedor(QWidget* parent = nullptr);

    QLineEdit* edtnome = nullptr;
    QLineEdit* edtcidade = nullptr;
    QLineEdit* edtfone = nullptr;
    QTableWidget* dbnota_fiscal = nullptr;
    QTableWidget* dbpedido = nullptr;
    QTableWidget* dbcontas_pagar = nullptr;
    QLineEdit* edtprimeira_compra = nullptr;
    QLineEdit* edtmaior_fatura = nullptr;
    QLineEdit* edtvalor_maior_fatura = nullptr;
    QLineEdit* edtultima_compra = nullptr;
    QLineEdit* edtvalor_ultima_compra = nullptr;
    QLineEdit* edttitulos_vencidos = nullptr;
    QLineEdit* edtvencer_30 = nullptr;
    QLineEdit* edtvencer_60 = nullptr;
    QLineEdit* edtvencer_mais_60 = nullptr;
    QLineEdit* edttotal = nullptr;

    // The company current when the history was first shown; it is current
    // again when the history closes.
    int EmpresaInicial = 0;

    // F2: another supplier (none chosen: the screen closes).
    void trocarFornecedor();
    // Reads the header and every list for FornecedorAtual.
    void CarregarHistorico();
    // Double click on the current row of a list.
    void abrirTitulo();
    void abrirPedido();
    void abrirNota();

    const QList<TituloPagar>& titulos() const { return titulos_; }
    const QList<NotaHistoricoFornecedor>& notas() const { return notas_; }
    const QList<PedidoHistoricoFornecedor>& pedidos() const { return pedidos_; }

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool escolherFornecedor();
    // A listed document in its screen, in its company when the user may see it there.
    void abrirDocumento(const DocumentoHistorico& d);
    QList<TituloPagar> titulos_;
    QList<NotaHistoricoFornecedor> notas_;
    QList<PedidoHistoricoFornecedor> pedidos_;
    bool primeiraExibicao_ = true;
    int fornecedor_ = 0; // in EmpresaInicial
};
