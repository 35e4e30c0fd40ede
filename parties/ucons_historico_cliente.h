#pragma once
// The customer history: a customer's invoices (with the purchase invoices of
// the same tax id), orders, titles, cheques and shipments with their totals
// and summaries, read in one transaction; its rows open the documents.
#include "parties/historico_cliente.h"
#include "parties/visao_historico.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"

#include <QHash>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace db {
class Query;
class Transaction;
}

class Tfrmcons_historico_cliente : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente() override;

    QTabWidget* pc = nullptr;
    QTabWidget* pcvendas = nullptr;
    QTableView* dbnota_fiscal = nullptr;
    QTableView* dbpedido = nullptr;
    QTableView* dbcontas_receber = nullptr;
    QTableView* dbcheque_recebido = nullptr;
    QTableView* dbebct = nullptr;
    QLineEdit* edtnome = nullptr;
    QLineEdit* edtendereco = nullptr;
    QLineEdit* edtfone = nullptr;
    QPlainTextEdit* memotivo_bloquear_venda = nullptr;
    QPlainTextEdit* meobservacao = nullptr;
    QLineEdit* edttotal_nota = nullptr;
    QLineEdit* edttotal_pedido = nullptr;
    QLineEdit* edtprimeira_compra = nullptr;
    QLineEdit* edtmaior_fatura = nullptr;
    QLineEdit* edtvalor_maior_fatura = nullptr;
    QLineEdit* edtultima_compra = nullptr;
    QLineEdit* edtvalor_ultima_compra = nullptr;
    QLineEdit* edttitulos_vencidos = nullptr;
    QLineEdit* edtvencer_30 = nullptr;
    QLineEdit* edtvencer_60 = nullptr;
    QLineEdit* edtvencer_mais_60 = nullptr;
    QLineEdit* edtcheques_recebidos = nullptr;
    QLineEdit* edttotal_geral = nullptr;
    QPushButton* btncadastro = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnsac = nullptr;
    QPushButton* btnassociado = nullptr;
    QPushButton* btntabela = nullptr;

    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::Query> qrcliente, qrnota, qrpedido, qrcheque_recebido, qrebct, qrreceber;

    int EmpresaInicial = 0;
    int empresaLogadaAnterior_ = 0;
    QString OrdemTitulos = OrdemTitulosInicial;
    double TotalAtraso = 0;
    double TotalSaldo = 0;
    TotaisTitulosHistorico totaisTitulos;
    double totalCheques = 0;
    double totalNotas = 0;
    double totalPedidos = 0;
    // The companies whose rows the lists show.
    QList<int> empresasListadas;

    // Rebuilds every list and total for ClienteAtual.
    void CarregarHistorico();
    // The header of ClienteAtual, then every list.
    void abrirCliente();
    // Double click on a row of a list (the current row).
    void abrirLinha(QTableView* lista);
    // Click on a column title of the titles list.
    void dbcontas_receberTitleClick(const QString& campo);
    // Paints the title of the column that orders the titles list.
    void marcarTituloOrdem();
    void btncadastroClick();
    void btnimprimirClick();
    void btnsacClick();
    void btnassociadoClick();
    void btntabelaClick();
    // F2: another customer.
    void trocarCliente();

    // "&Imprimir" runs the filled customer sheet here.
    std::function<void()> imprimirFichaPreenchida;

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    // The customer lookup (only the customers associated to the current one
    // for "Associados"); false when nothing was chosen.
    bool selecionarClienteHistorico(bool associados);
    // A view of the customer on display (registration, price list).
    void abrirVisaoCliente(const QString& classe);
    void verificarAtrasoAutomatico();
    QTableView* grade(QWidget* pai, const QString& nome);
    void ligarGrade(QTableView* grade, db::Query& dados, const QList<ui::ColumnSpec>& colunas);

    bool primeiraExibicao_ = true;
    bool fechando_ = false;
    QHash<QString, QStringList> pedidosNota_;
    QHash<QTableView*, ui::DataTableModel*> modelos_;
};
