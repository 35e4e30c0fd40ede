#pragma once
// "Pedido de Clientes...": sales orders of companies that sell clothing by
// size grid. The header takes the customer's defaults and rate; each item
// (product or reference, colour, production lot, sizes, price, commission)
// is stored with its taxes and the order's totals as soon as its row is left.
#include "platform/ui/screen.h"
#include "sales/pedido_venda_faccao.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <vector>

class Tfrmmov_pedido_venda_faccao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_venda_faccao(QWidget* parent = nullptr);

    // Header.
    QLineEdit* edtnumero = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QCheckBox* cbvenda_consumidor = nullptr;
    QLabel* edtstatus = nullptr;
    QLineEdit *edtcliente = nullptr, *edtnome_cliente = nullptr, *edtdata_emissao = nullptr,
              *edtprevisao_entrega = nullptr, *edtordem_compra = nullptr, *edtnumero_lote_fabricacao = nullptr;
    QLineEdit *edtendereco = nullptr, *edtfone_01 = nullptr, *edtcnpj_cpf = nullptr, *edtie_rg = nullptr,
              *edtcontato = nullptr;
    QLineEdit *edtrepresentante = nullptr, *edtnome_representante = nullptr, *edtcomissao = nullptr;
    QLineEdit *edttransportadora = nullptr, *edtnome_transportadora = nullptr;
    QLineEdit *edtmodalidade_frete = nullptr, *edtdescricao_modalidade_frete = nullptr;
    QLineEdit *edttabela_preco_venda = nullptr, *edtdescricao_tabela_preco_venda = nullptr;
    QLineEdit *edtbanco = nullptr, *edtnome_banco = nullptr;
    QLineEdit *edtinstrucao_cobranca = nullptr, *edtdescricao_instrucao_cobranca = nullptr;
    QLineEdit *edtnatureza = nullptr, *edtdescricao_natureza = nullptr, *edtaliquota_icms = nullptr;
    QLineEdit *edtpercentual_desconto = nullptr, *edtvalor_desconto = nullptr, *edtfrete = nullptr,
              *edtseguro = nullptr, *edtdespesa = nullptr;
    QPlainTextEdit* meobservacao = nullptr;
    std::array<QLineEdit*, 16> edtdias{};
    QLabel* pnlmotivo_cancelamento = nullptr;

    // Items and totals.
    QTableWidget* RxDBGrid1 = nullptr;
    QLineEdit *edtbase_icms = nullptr, *edtvalor_icms = nullptr, *edtdesconto_icms = nullptr, *edtbase_ipi = nullptr,
              *edtvalor_ipi = nullptr, *edtpeso_bruto = nullptr, *edtpeso_liquido = nullptr, *edtvolume = nullptr,
              *edtcubagem = nullptr, *edtquantidade = nullptr, *edttotal_produto = nullptr, *edttotal = nullptr;

    QPushButton *btninstrucao_montagem = nullptr, *btnGravar = nullptr, *btnExcluir = nullptr,
                *btnimprimir = nullptr, *btnCancelar = nullptr, *btnlimpar = nullptr, *btnSair = nullptr;

    // 0 a stored order, 1 a new one numbered when saved, 2 a new one with a typed number.
    int ModoRegistro = 1;

    void limpar();
    void saiuNumero();
    void anterior();
    void proximo();
    void procurar();
    void pesquisarPedido();
    // False when the save was refused (the focus is on the field to mend).
    bool gravar(bool doBotao);
    void excluir();
    void cancelar();
    void imprimir();
    void instrucaoMontagem();

    // Header field rules.
    void clienteDigitado(int codigo, bool daPesquisa = false, bool perguntarCadastro = true);
    // `digitado`: typed in the field, where one not on file is refused (the
    // lookup's and the customer's are on file or emptied).
    void naturezaDigitada(const QString& texto, bool digitado = false);
    // `digitado`: the code was typed in the field (one not on file is refused
    // there); otherwise it came from the lookup.
    void representanteDigitado(int codigo, bool digitado = false);
    void comissaoDigitada();
    void modalidadeDigitada(const QString& texto, bool digitado = false);
    // The freight modality's description; none when the text is not one on file.
    static QVariant descricaoModalidade(const QString& texto);
    void percentualDescontoDigitado();
    void DefinirComissaoPedido();

    // Item grid.
    enum Coluna { ColProduto, ColDescricao, ColUnidade, ColCor, ColDescricaoCor, ColLote, ColQuantidade, ColValor,
                  ColComissao, ColTotal, ColFaturada, NumColunas };
    std::vector<ItemPedidoFaccao> itens; // one per grid row
    // The typed text of an item cell, by the column's rule.
    // A product chosen in the lookup is taken by its code (produtoEscolhido).
    void itemDigitado(int linha, int coluna, const QString& texto, int produtoEscolhido = 0);
    // Writes a changed row; false when it was refused (the message shown).
    bool gravarLinha(int linha);
    // The rows typed and not yet stored (the item being typed), each as
    // leaving it stores it; false when one was refused (told).
    bool gravarLinhasDigitadas();
    void excluirLinha(int linha);
    // Leaving the lot column of a product that controls lots without one: true when the user
    // chose to type a lot (the cursor goes back).
    bool loteAoSairPendente(int linha);
    // The size step: the size-grid dialog for the row's product.
    void informarGrade(int linha);
    void pesquisarItem(int linha, int coluna);
    void DefinirComissaoItem(ItemPedidoFaccao& item);

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int numeroCampo() const;
    int proximoNumero() const;
    // Entering or leaving the number field.
    void numeroFocado(bool entrou);
    bool carregar(int numero);
    void mostrarCabecalho();
    void lerCabecalhoTela();
    void carregarItens();
    void mostrarLinha(int linha);
    void mostrarTotais();
    void irPara(const QString& comparacao, bool decrescente);
    void novaLinha();
    // Columns the cursor passes over.
    static bool colunaPassada(int coluna);
    // The next row's first column; past the last row a new row.
    void irProximaLinha(int linha);
    // Enter in the grid: the colour's own step, then the next column.
    void enterNaGrade();
    // A register opened with F3.
    void abrirRegistro(const QString& classe);
    // The descriptions of carrier, bank, instruction and price list.
    void descricoesCodigos();
    // The description of the code shown; a code typed (`digitado`) that its
    // table lacks is refused with the typing kept, one loaded is emptied.
    void descricao(QLineEdit* codigo, QLineEdit* descricao, const QString& sql, bool porEmpresa,
                   bool digitado = false);
    bool pesquisar(const QString& classe, const QString& indice, const QString& alternativo, const QString& modo,
                   const QString& texto, int semEscolha, int& codigo, QString* textoRetorno = nullptr);

    // The customer, final-consumer flag and nature on the screen, and those
    // the stored items were taxed for.
    QString compradorNaTela() const;
    QString compradorItens_;
    // A customer or nature left with another value on an order with stored
    // items: the items show the taxes it gives them at once.
    void retributarItensAoSair();

    CabecalhoPedidoFaccao cab_;
    std::optional<CabecalhoPedidoFaccao> lido_; // the stored header as loaded
    QString tipoRepresentante_;
    std::vector<bool> alterada_;
    bool carregando_ = false;
    int linhaAtual_ = -1;
    // Entered on the next free number and nothing typed yet.
    bool numeroSemDigitar_ = false;
};
