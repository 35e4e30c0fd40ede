#pragma once
// The sales quote screen: a quote for a registered customer or a prospect
// typed by hand, its commercial terms and tax settings, its items with their
// taxes and the quote totals; duplication (F11) and the order generation of
// an approved quote.
#include "frames/cadastro_base.h"
#include "sales/orcamento.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

class Tfrmmov_orcamento : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_orcamento(QWidget* parent = nullptr);
    ~Tfrmmov_orcamento() override;

    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtestado = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataLineEdit* edtequipamento = nullptr;
    QLabel* lblequipamento = nullptr;
    ui::DataCodeEdit* edtnatureza = nullptr;
    ui::DataLineEdit* edtaliquota_icms = nullptr;
    ui::DataComboBox* cbstatus = nullptr;
    ui::DataLineEdit* edtdata_aprovacao = nullptr;
    ui::DataLineEdit* edtvalor_desconto = nullptr;
    QTabWidget* pc = nullptr; // " Produtos " and " Condições de Pagamento "
    QTableWidget* dborcamento = nullptr;
    QPlainTextEdit* meobservacao_produto = nullptr;
    ui::DataLineEdit* edtcondicao_pagamento = nullptr;
    QPushButton* btngerar_pedido = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnexcluir_item = nullptr;
    QPushButton* lblduplicar = nullptr;
    QLabel* lbltotais = nullptr;

    // The item grid's row stored (or refused): true when it was kept.
    bool gravarItemLinha(int linha);
    // Asks, then deletes the item and appends a new one.
    void excluirItemLinha(int linha);
    // A cell typed (the grid's own edits land here).
    void itemDigitado(int linha, int coluna, const QString& texto);
    // F4: the product lookup in the product column, the nature lookup in the nature column.
    void pesquisarItem(int linha, int coluna);
    // A new item at the end of the grid with the quote's defaults; its row (-1: the header was refused).
    int novoItem();
    const QList<ItemOrcamento>& itens() const { return itens_; }
    void duplicar();
    // "&Imprimir": the quote saved, then printed or mailed after the question.
    void imprimir();
    void gerarPedido();
    // The item's assembly screen: opened only when the item has a model or its
    // product has active ones; after "Voltar" the item is stored with its rows.
    enum class MontagemItem { NaoAberta, Cancelada, Gravada };
    MontagemItem AbrirMontagemItem(int linha);

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void registroCarregado() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    CabecalhoOrcamento cabecalhoNaTela() const;
    void copiarCliente(const QVariant& codigo);
    void conferirNatureza(const QString& codigo);
    void carregarItens();
    void mostrarTotais();
    int numeroNaTela() const;
    void prepararColunasItens();
    void mostrarLinha(int linha);
    void mostrarDetalhamento();
    void escolherProduto(int linha, const QString& texto, EscolhaProdutoOrcamento modo);
    bool importarBaseComposicao(ItemOrcamento& item);
    double precoProdutoPadrao(const ItemOrcamento& item);
    void aplicarNaturezaItem(int linha, const QString& texto);
    void decidirPreco(int linha, const QString& texto);
    // A number typed in an item's cell: what does not read is told with
    // what was read and the column's title, below 0 with `negativo`; a
    // refused cell shows the item again and takes the cursor back.
    std::optional<double> numeroDaCelula(int linha, int coluna, const QString& texto, int casas,
                                         const QString& negativo);
    void voltarACelula(int linha, int coluna);
    void excluirItemSemPergunta(int linha);
    // Stores one item (its messages shown); true when it was kept.
    bool gravarItem(ItemOrcamento& item);
    // After item saves: the header takes the stored totals, the grid the stored items.
    void mostrarItensGravados(int linha);
    // A new item line at the end of the grid, with the quote's defaults.
    int acrescentarItem();
    void imprimirOrcamento(int numero);

    QWidget* campoAcimaItens_ = nullptr;
    QString lastNatureza_;
    double lastDesconto_ = 0;
    QString clienteDigitado_; // the customer code as it stood when the field was left
    QString statusGuardado_;
    // The buyer and nature the stored items were taxed for.
    QString compradorGuardado_;
    QString compradorNaTela() const;
    // A customer or nature left with another value on a quote with stored
    // items: the items show the taxes it gives them at once.
    void retributarItensAoSair();
    QList<ItemOrcamento> itens_;
    QList<ItemOrcamento> lidos_; // the stored items as loaded
    // A stored item as the grid loaded it (none for a new one): its save compares with it.
    const ItemOrcamento* lidoDe(const ItemOrcamento& i) const;
    bool carregandoItens_ = false;
    int linhaEditada_ = -1;
};
