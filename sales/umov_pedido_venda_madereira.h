#pragma once
// The general sales order screen: one order header typed by its number, its
// pages of header data (products, financial terms or typed due dates,
// remarks, carrier, production instructions, delivery address) and the save
// with its checks, the production order, the mirror in company 2, the export
// document and the printing that follow it.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/ui/table_model.h"
#include "sales/acoes_pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/regras_pedido_venda.h"

#include <QPointer>
#include <QToolButton>
#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QTableView;
namespace db {
class Query;
}
namespace ui {
class DataTableModel;
}

// What the save does with the order that is on the screen.
enum class OrigemGravacaoPedido {
    Botao,      // "Gravar" or F10: every check, and the steps after the save
    Grade,      // entering the item or due-date grid: the header stored silently
    Instrucao,  // "Instrução": stored as by the button
};

class Tfrmmov_pedido_venda_madereira : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_venda_madereira(QWidget* parent = nullptr);
    ~Tfrmmov_pedido_venda_madereira() override;

    // Header.
    ui::DataLineEdit* edtnumero = nullptr; // the frame's number field
    QLabel* pnstatus = nullptr;
    QLabel* qrlmotivo_cancelamento = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtdata_lancamento = nullptr;
    ui::DataLineEdit* edtdata_faturamento = nullptr;
    ui::DataLineEdit* edtprevisao_entrega = nullptr;
    ui::DataCodeEdit* edtcliente = nullptr;
    QLabel* lblcliente_dados = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataLineEdit* edtordem_compra = nullptr;
    ui::DataLineEdit* edtnumero_ordem_producao = nullptr;
    ui::DataCodeEdit* edtrepresentante = nullptr;
    ui::DataLineEdit* edtcomissao = nullptr;
    ui::DataCodeEdit* edtnatureza = nullptr;
    ui::DataLineEdit* edtaliquota_icms = nullptr;
    ui::DataCodeEdit* edttabela_preco_venda = nullptr;
    ui::DataLineEdit* edtnumero_orcamento = nullptr;
    QToolButton* btnnumero_orcamento = nullptr;
    ui::DataLineEdit* edtmarca = nullptr;
    ui::DataCodeEdit* edtcliente_final = nullptr;

    QTabWidget* pc = nullptr;
    // "Produtos": the items, each stored by the item rules.
    GradeDetalhe* dbpedido_venda = nullptr;
    ui::DataLineEdit* edttotal_produto = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    ui::DataLineEdit* edtbase_icms = nullptr;
    ui::DataLineEdit* edtvalor_icms = nullptr;
    ui::DataLineEdit* edtbase_ipi = nullptr;
    ui::DataLineEdit* edtvalor_ipi = nullptr;
    ui::DataLineEdit* edtbase_substituicao_tributaria = nullptr;
    ui::DataLineEdit* edtvalor_substituicao_tributaria = nullptr;
    ui::DataLineEdit* edtquantidade = nullptr;
    ui::DataLineEdit* edtcubagem = nullptr;
    QLabel* edttotal_frete_unitario = nullptr;
    // " Financeiro ".
    QList<ui::DataLineEdit*> edtdias; // DIAS_01 .. DIAS_16
    ui::DataLineEdit* edtvalor_entrada = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataCodeEdit* edtinstrucao_cobranca = nullptr;
    ui::DataCodeEdit* edtindicador_forma_pagamento = nullptr;
    // "Observações".
    QTabWidget* pcobservacoes = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    ui::DataLineEdit* edtobservacao_01 = nullptr;
    ui::DataLineEdit* edtobservacao_02 = nullptr;
    ui::DataLineEdit* edtobservacao_03 = nullptr;
    ui::DataMemo* meobservacao_producao = nullptr;
    // " Transportadora ".
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataLineEdit* edtplaca = nullptr;
    ui::DataCodeEdit* edtmotorista = nullptr;
    ui::DataCodeEdit* edtredespacho = nullptr;
    ui::DataComboBox* cbredespacho = nullptr;
    ui::DataCodeEdit* edtmodalidade_frete = nullptr;
    ui::DataLineEdit* edtfrete = nullptr;
    ui::DataLineEdit* edtseguro = nullptr;
    ui::DataLineEdit* edtdespesa = nullptr;
    ui::DataLineEdit* edtvalor_desconto = nullptr;
    ui::DataLineEdit* edtpercentual_desconto = nullptr;
    ui::DataLineEdit* edtvolume = nullptr;
    ui::DataLineEdit* edtpeso_bruto = nullptr;
    ui::DataLineEdit* edtpeso_liquido = nullptr;
    ui::DataLineEdit* edtpeso_metro_cubico = nullptr;
    ui::DataLineEdit* edtnumero_carga = nullptr;
    ui::DataLineEdit* edtnumero_entrega = nullptr;
    ui::DataCodeEdit* edtinstrucao_frete = nullptr;
    ui::DataLineEdit* edtobservacao_frete = nullptr;
    // "Instruções Produção".
    ui::DataMemo* meobs_setor_torno = nullptr;
    ui::DataMemo* meobs_setor_acabamento = nullptr;
    ui::DataMemo* meobs_setor_montagem = nullptr;
    ui::DataMemo* meobs_setor_capa = nullptr;
    // "Endereço Entrega".
    ui::DataLineEdit* edtendereco_entrega = nullptr;
    ui::DataLineEdit* edtnumero_endereco_entrega = nullptr;
    ui::DataLineEdit* edtcomplemento_entrega = nullptr;
    ui::DataLineEdit* edtbairro_entrega = nullptr;
    ui::DataCodeEdit* edtcep_entrega = nullptr;
    ui::DataLineEdit* edtcidade_entrega = nullptr;
    ui::DataLineEdit* edtestado_entrega = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_entrega = nullptr;
    // " Vencimentos ".
    GradeDetalhe* dbvencimento = nullptr;
    ui::DataCodeEdit* edtbanco_vencimentos = nullptr;
    ui::DataCodeEdit* edtinstrucao_vencimentos = nullptr;
    ui::DataCodeEdit* edtindicador_pagamento_vencimentos = nullptr;

    QPushButton* btnCancelar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnliberar = nullptr;
    QPushButton* btnestorno = nullptr;
    QPushButton* btninstrucao_montagem = nullptr;
    QPushButton* btndocumento_exportacao = nullptr;
    QLabel* lblimportar_orcamento = nullptr;
    QLabel* lblduplica_registro = nullptr;

    // Supervisor password accepted on the order shown (price and credit).
    bool SenhaLiberada = false;
    // The questions and passwords of an item's price below its list or minimum.
    DialogosPreco dialogosPrecoItem();
    int ContadorEnter = 0;

    // The next order number (per company, or across companies by the switch).
    int ProximoNumeroPedido();
    // The save, started from where origem says. True when the order was stored.
    bool gravarPedido(OrigemGravacaoPedido origem);
    // ValidarNaturezaCliente: the nature fits the order's customer (told when not).
    bool ValidarNaturezaCliente(const QString& natureza);
    // AtualizarComissaoPedido: the order commission from its representative.
    void AtualizarComissaoPedido();
    // ValidarComissaoRepresentante: a typed commission may stand (told when not).
    bool ValidarComissaoRepresentante(const QString& natureza, double comissao);
    // The customer typed or chosen, with the commercial defaults it brings.
    void aplicarCliente(int codigo);
    // Leaving the customer field: the credit limit; false keeps the focus there.
    bool verificarLimiteCliente();
    // The header ICMS rate for the nature now on the order: one rule for the
    // customer, the nature and the save.
    void atualizarAliquotaCabecalho(const QString& usaAliquotaDiferenciada, bool semIcmsZera);

    void btnimprimirClick();
    void btnCancelarClick();
    // pelobotao: the button was clicked, the order is saved first.
    void btnliberarClick(bool pelobotao = true);
    void btnestornoClick();
    void btninstrucao_montagemClick();
    void lblduplica_registroClick();
    void btndocumento_exportacaoClick();
    // F11: a quote of the order's customer imported into the new order.
    void lblimportar_orcamentoClick();
    void edtnumero_orcamentoButtonClick();
    // ImportarOrcamento for the new order on the screen, which then shows it stored.
    void importarOrcamentoPedido(int orcamento);

    // Runs in place of the production-order screen when set.
    std::function<void(int pedido)> abrirOrdemProducao;
    // The item rules: an item deleted with its order (its lot reservation)
    // and the quote import (F11 and a quote handed in OrcamentoParaPedido).
    std::function<void(db::Transaction&, int seq)> aoExcluirItem;
    std::function<void(int orcamento)> importarOrcamento;

protected:
    void valoresPadrao(db::RecordSet& r) override;
    bool verificarCampos() override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void depoisDeLimpar() override;
    void prepararTela() override;
    void iniciarRegistro() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    bool podeDeixarRegistro() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montarCabecalho();
    void montarProdutos(QWidget* pagina);
    void montarFinanceiro(QWidget* pagina);
    void montarObservacoes(QWidget* pagina);
    void montarTransportadora(QWidget* pagina);
    void montarInstrucoesProducao(QWidget* pagina);
    void montarEntrega(QWidget* pagina);
    void montarVencimentos(QWidget* pagina);
    void montarBotoes();
    // The quote lookup, on the order's customer's quotes when it has one.
    RespostaPesquisa pesquisarOrcamento();
    void aplicarChaves();
    void reabrirItens();
    void recarregar();
    // USA_ALIQUOTA_DIFERENCIADA of the product of the item in that row ("0" without one).
    QString aliquotaDiferenciadaItem(int linha);
    // The bank, collection instruction and payment indicator fields (on the
    // financial page, and again on the due-date page).
    void adicionarCobranca(ui::DataCodeEdit*& banco, ui::DataCodeEdit*& instrucao, ui::DataCodeEdit*& indicador);
    void mostrarDadosCliente();
    void naturezaMudou();
    void aplicarNatureza(const QString& digitado);
    void aplicarRepresentante();
    void aplicarTransportadoraDigitada();
    // The driver `seq` of `transportadora`: the order's carrier when typed, the
    // driver's own when chosen in the lookup.
    void aplicarMotorista(int transportadora, int seq);
    void aplicarClienteFinal();
    void aplicarCepEntrega(const QString& cep, bool escolhido);
    void verificarOrdemCompra();
    bool confirmarSeBotao(const QString& pergunta, QWidget* foco);
    bool exigirTextoPedido(const QString& coluna, const QString& rotulo, QWidget* foco);
    bool verificarCamposBotao();
    // The customer's credit limit against the order's total, on the button's
    // save and on letting the order go: the password is asked once for a
    // total past the limit that no password on this order covers yet.
    // False: refused, the focus on the customer.
    bool conferirLimiteCredito(int cliente, double total, bool focarCliente = true);
    // The refusal of a total the customer's credit does not cover, for the
    // stores that raise the order's total; the last one refused is kept.
    LimiteCreditoPedido limiteNaoCoberto();
    // After such a refusal: the supervisor releases the total, or nothing.
    bool liberarLimiteRecusado();
    // The items' rates and shares, written in the header's own save.
    void recalcularItens(int numero);
    void escreverComPedido(bool inserindo);
    // The customer, final-consumer flag and nature the items are taxed for.
    QString compradorNaTela() const;
    // A customer or nature left with another value on an order with stored
    // items: the items show the taxes it gives them at once.
    void retributarItensAoSair();
    void oferecerOrdemProducao(int numero);
    void copiarPedidoEmpresa2(int numero);
    void irParaItensComissao();
    void imprimirPedido(int numero);
    bool relerPedido(int numero);
    DialogosAcaoPedido dialogosAcao();
    LogAcaoPedido logAcao() const;
    int numeroMostrado() const;
    void descartarEdicaoCabecalho();
    void concluirAcaoPedido(const ResultadoAcaoPedido& r, int numero);

    QString texto(const char* coluna) const;
    double valor(const char* coluna) const;
    int inteiro(const char* coluna) const;
    void definir(const char* coluna, const QVariant& v);

    OrigemGravacaoPedido origem_ = OrigemGravacaoPedido::Botao;
    bool origemExplicita_ = false;
    bool gravou_ = false;
    int clienteAplicado_ = 0;
    QString naturezaAplicada_;
    // The buyer (compradorNaTela) and the header nature the stored items
    // were taxed for; whether the save under way takes them to a new one.
    QString compradorItens_, naturezaItens_;
    bool retributarItens_ = false;
    // What the items were taxed for by the save under way, theirs once it commits.
    QString compradorItensPendente_, naturezaItensPendente_;
    QString placaAoEntrar_;
    // The carrier the order held when its field was entered.
    int transportadoraAoEntrar_ = 0;
    bool ordemCompraDigitada_ = false;
    // The LAST_ values of the header: as the order was last stored.
    CabecalhoPedido ultimo_;
    CabecalhoPedido ultimoPendente_;
    bool pedidoNovo_ = false; // the save being made is the order's first
    // The stored order shown (0: a new one), and the customer and total the
    // credit limit was last passed for on it: as opened, or as released.
    int numeroCarregado_ = 0;
    struct LimiteConferido {
        int cliente = 0;
        double total = 0;
    } limiteConferido_, limiteRecusado_;
    std::unique_ptr<db::Transaction> trgeralPedido_;
    // The item grid's rows.
    db::Query* qrit_pedido_venda = nullptr;
    bool relendoAposItem_ = false;
    double totalFreteItens_ = 0;
    void montarGradeItens();
    void colunasGradeItens();
    ItemPedidoVenda itemDaLinha() const;
    // Puts the item into the current row (all but the column being typed).
    void linhaDoItem(const ItemPedidoVenda& item, const QString& exceto = {});
    PedidoCamposItem pedidoCamposItem() const;
    void aplicarProdutoItem(int codigo);
    // A typed column through its rule: an invalid QVariant keeps the old value.
    void campoItem(const char* coluna, const std::function<QVariant(ItemPedidoVenda&, const db::Typed&)>& regra);
    QString pesquisarProdutoItem();
    QString pesquisarNaturezaItem();
    QString pesquisarLoteItem();
    // Leaving a column of the item being typed (the lot column's checks).
    bool sairColunaItem(const QString& campo);
    // The cubage and bar-code questions before a product is taken.
    void perguntarFaltasProduto(int codigo);
    // The rate of an item's nature becomes the header's.
    void aliquotaCabecalhoDoItem(double aliquota);
    void relerCabecalhoAposItem();
    // An item refused by the order's status: told, and the order shown again.
    void pedidoFechadoNoItem(const QString& mensagem);
    void mostrarTotalFrete();
};
