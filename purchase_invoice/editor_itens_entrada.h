#pragma once
// The item editor of a purchase entry: the fields of the item chosen in the
// items grid (or of a new one), the amounts derived as each field is left,
// and "Novo", "Limpar", "Gravar" and "Excluir". "Gravar" runs the item's
// checks in order and stores the item with its postings in one step.
#include "frames/editor_item.h"
#include "platform/db/database.h"
#include "platform/ui/key_filter.h"
#include "purchase_invoice/pedidos_entrada.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class EditorItensEntrada : public QWidget, public ui::InputSettler {
    Q_OBJECT
public:
    struct Ligacoes {
        std::function<int()> numeroEntrada;      // the entry shown (0: none stored)
        std::function<bool()> editavel;          // the entry may be changed
        std::function<void(int seq)> aposAlterar; // an item stored (its SEQ) or deleted (0)
        // The supervisor password was given for the entry already; asks it
        // (telling the reason), true when accepted.
        std::function<bool()> senhaInformada;
        std::function<bool(const QString& motivo)> pedirSenha;
        // The entry is not stored: one typed is kept for its own save, one
        // gone meanwhile makes the screen start a new one.
        std::function<void()> semCabecalho;
        // The entry was closed meanwhile: its pending edits dropped, the
        // focus on its number.
        std::function<void()> notaLancada;
        // Shows a stored item in the grid (and so in the editor).
        std::function<void(int seq)> mostrarItem;
        // "Não" after the last item: on to the entry's next step.
        std::function<void()> aposUltimoItem;
    };
    EditorItensEntrada(db::Database banco, Ligacoes ligacoes, QWidget* parent = nullptr);

    // Shows a stored item (0 or none: the fields emptied).
    void carregar(int seq);
    int seqAtual() const { return seq_; }
    // No field rule runs any more (the screen is going).
    void desligar();

    void btnnovo_itemClick();
    void btnlimpar_itemClick();
    // True when the item was stored.
    bool btngravar_itemClick();
    // Something was typed in the item since it was shown.
    bool itemDigitado() const;
    // The entry saved with an item typed and not stored: stored first (false:
    // refused, told, the item still on screen).
    bool settleInput() override;
    bool hasInput() const override { return itemDigitado(); }
    void btnexcluir_itemClick();
    // Links the stored item to an order item chosen in the order picker.
    void edtnumero_pedidoButtonClick();
    // The order picker (a test puts its choice in its place): the supplier's
    // order items of one product; nothing when the user left.
    std::function<std::optional<QList<pedidos_entrada::EscolhaPedido>>(int fornecedor, int produto)> escolherPedido;

    QLineEdit* edtmateria_prima_item = nullptr;
    QLabel* edtdescricao_materia_prima_item = nullptr;
    QLineEdit* edtunidade_item = nullptr;
    QLineEdit* edtquantidade_item = nullptr;
    QLineEdit* edtvalor_item = nullptr;
    QLineEdit* edtvalor_desconto_item = nullptr;
    QLineEdit* edttotal_item = nullptr;
    QLineEdit* edtnatureza_operacao_item = nullptr;
    QLabel* edtdescricao_natureza_operacao_item = nullptr;
    QLineEdit* edttributo_icms_item = nullptr;
    QLineEdit* edticms_item = nullptr;
    QLineEdit* edtbase_icms_item = nullptr;
    QLineEdit* edtvalor_icms_item = nullptr;
    QLineEdit* edttributo_ipi_item = nullptr;
    QLineEdit* edtipi_item = nullptr;
    QLineEdit* edtbase_ipi_item = nullptr;
    QLineEdit* edtvalor_ipi_item = nullptr;
    QLineEdit* edtvalor_despesa_rateada = nullptr;
    QLineEdit* edtsubstituicao_item = nullptr;
    QLineEdit* edtbase_substituicao_item = nullptr;
    QLineEdit* edtvalor_substituicao_item = nullptr;
    QLineEdit* edtaliquota_pis_item = nullptr;
    QLineEdit* edtbase_pis_item = nullptr;
    QLineEdit* edtvalor_pis_item = nullptr;
    QLineEdit* edtaliquota_cofins_item = nullptr;
    QLineEdit* edtbase_cofins_item = nullptr;
    QLineEdit* edtvalor_cofins_item = nullptr;
    QLineEdit* edtplano_contas_item = nullptr;
    QLabel* lbpercentual_lucro = nullptr;
    QLineEdit* edtpercentual_lucro = nullptr;
    QLabel* lbpreco_venda = nullptr;
    QLineEdit* edtpreco_venda = nullptr;
    QLabel* lbcentro_custo_item = nullptr;
    QLineEdit* edtcentro_custo_item = nullptr;
    QLabel* edtdescricao_centro_custo_item = nullptr;
    // Shown only: the nature's stock flag and the IPI period of the item.
    QComboBox* cbmovimenta_estoque = nullptr;
    QComboBox* cbindicador_periodo_apuracao_ipi = nullptr;
    QLineEdit* edtnumero_pedido = nullptr;
    QPushButton* btnnumero_pedido = nullptr;
    QPushButton* btnnovo_item = nullptr;
    QPushButton* btnlimpar_item = nullptr;
    QPushButton* btngravar_item = nullptr;
    QPushButton* btnexcluir_item = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Stores the item typed; `seguir`: then on to the next item or a new
    // one, as "Gra&var" goes.
    bool gravarItem(bool seguir);
    void marcarMostrado();
    ItemDoEditor item_{*this};
    // A code field's lookup (F4) and register (F3). tamanho: the longest text
    // answer taken (0: the lookup answers a number).
    struct PesquisaCampo {
        QLineEdit* campo;
        const char* consulta;
        const char* indice;
        const char* indiceAlternativo;
        const char* modo;
        const char* cadastro;
        int tamanho;
        bool soEditavel;
    };
    std::vector<PesquisaCampo> pesquisas_;
    void pesquisar(const PesquisaCampo& p);
    void cadastrar(const PesquisaCampo& p);
    bool naturezaSemFiltroProduto();
    struct CabecalhoItem {
        bool existe = false;
        QString status, natureza, planoContas, nomeFornecedor, estadoFornecedor, tipoNota;
        int fornecedor = 0;
        bool situacaoEspecial = false, ipiNaBase = false;
    };
    CabecalhoItem lerCabecalho();
    bool editavel() const;
    bool podeAlterar(const CabecalhoItem& c);
    void recusarNotaLancada(const QString& status);
    void preencher(const QVariantMap& item);
    QVariantMap valores() const;
    void aplicarNatureza(const QString& codigo, bool comPisCofins);
    void saiuMaterial();
    void saiuPlanoContas();
    void saiuNatureza();
    void conferirSaida(QLineEdit* campo);
    void habilitarPisCofins(bool pis, bool cofins);
    void saiuCentroCusto();
    void recalcularValores();
    void conferirValorPedido();
    void recalcularIcms();
    void recalcularIpi();
    double num(QLineEdit* e) const;
    void definir(QLineEdit* e, double v, int casas = 2);

    db::Database banco_;
    Ligacoes lig_;
    int seq_ = 0;
    QVariantMap lido_; // the stored item as loaded
    QString tributoPis_, tributoCofins_, seqPedido_;
};
