#pragma once
// "Controle Interno de Entrada...": goods received from a supplier without a
// fiscal invoice. The header (supplier by CNPJ/CPF with the duplicate check,
// dates, values, carrier, account, instruction, cost centre, situation, ICMS
// credit) is numbered and saved by the registration frame; the items are
// typed one at a time in the editor below their grid and each save posts
// stock and material costs (itens_controle_interno_entrada.h); the due dates
// are typed on their grid; "Fechar" writes the "CE" payable titles,
// "Reabrir" takes unpaid ones back, and the deletion undoes everything in
// one step (fechamento_controle_interno_entrada.h).
#include "frames/cadastro_base.h"
#include "purchase_invoice/pedidos_entrada.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class EditorItensControleEntrada;
class GradeDetalhe;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

class Tfrmmov_controle_interno_entrada : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_controle_interno_entrada(QWidget* parent = nullptr);
    ~Tfrmmov_controle_interno_entrada() override;

    QTabWidget* pgcnota_fiscal = nullptr;
    QWidget* tsnota_fiscal = nullptr;
    QWidget* tsvencimentos = nullptr;
    QWidget* tsitens = nullptr;
    ui::DataLineEdit* edtnumero = nullptr; // the frame's number field
    QLabel* edtstatus = nullptr;
    QLabel* lbimportar_pedidos = nullptr;
    QLabel* lbusuario = nullptr;
    ui::DataLineEdit *edtemissao = nullptr, *edtrecebimento = nullptr, *edtserie = nullptr, *edtnota = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_fornecedor = nullptr;
    QLabel *lbnome_fornecedor = nullptr, *lbcontato_fornecedor = nullptr, *lbfone_fornecedor = nullptr,
           *lbendereco_fornecedor = nullptr, *lbcidade_fornecedor = nullptr, *lbie_rg_fornecedor = nullptr;
    ui::DataLineEdit* edtperc_aprov_credito_icms = nullptr;
    ui::DataLineEdit *edtbase_icms = nullptr, *edtvalor_icms = nullptr, *edtbase_substituicao = nullptr,
                     *edtvalor_substituicao = nullptr, *edtvalor_ipi = nullptr, *edttotal_produto = nullptr,
                     *edtvalor_frete = nullptr, *edtvalor_conhec_frete = nullptr, *edtvalor_despesa = nullptr,
                     *edtvalor_desconto = nullptr, *edttotal = nullptr;
    ui::DataCodeEdit *edttransportadora = nullptr, *edtinstrucao_cobranca = nullptr, *edtplano_contas = nullptr,
                     *edtcentro_custo = nullptr, *edtsituacao_titulo = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    GradeDetalhe* dbvencimentos = nullptr;
    QTableView* dbitens = nullptr;
    EditorItensControleEntrada* editorItens = nullptr;
    QLabel* lbtotal_produto_lancado = nullptr;
    QPushButton* btnfechar = nullptr;
    QPushButton* btnreabrir = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The supervisor password was accepted for the document shown; cleared
    // when the number field is left or another document is shown.
    bool SenhaPrevencaoInformada = false;
    // The expense account digits of the cost centre last chosen: an account
    // typed afterwards is put behind them.
    QString PrefixoPlanoContasCentroCusto;
    // Today as the date checks read it (a test sets it).
    QDate Hoje;

    // The supervisor's password prompt (a test puts an answer in its place).
    std::function<bool()> solicitarSenha;
    // The document number typed again at the close (none: cancelled).
    std::function<std::optional<QString>()> redigitarNumero;
    // The pending order picker of the supplier (none: the user left).
    std::function<std::optional<QList<pedidos_entrada::EscolhaPedido>>(int fornecedor)> escolherPedidos;

    void btnfecharClick();
    // "Fechar" is enabled: the document shown may still change (a closed one
    // is only shown).
    bool documentoAberto() const;
    void btnreabrirClick();
    void btnimprimirClick();
    // "Importar Pedidos ( F12 )".
    void ImportarPedidosCompraPendentes();
    // "Exibe" shows the ICMS credit percentage (the supplier's city narrowed to
    // 221); anything else hides it (the city at 313).
    void ExibirPercentualCreditoIcms(const QString& exibe);
    // The supplier, number and series of another stored document: it is
    // shown instead and told (true); false when none.
    bool VerificarDocumentoLancado(int fornecedor, int nota, const QString& serie);
    // The supplier chosen in its lookup (code, CNPJ/CPF).
    void EscolherFornecedor(int codigo, const QString& cnpjCpf);
    // The supplier's tax regime (typed or chosen) shows the ICMS credit percentage, or hides it at 0.
    void creditoIcmsDoFornecedor(const QString& regime);
    // A line of the document comes from a purchase order.
    bool PossuiItemPedidoCompra();
    // Tells `motivo` and asks the supervisor password; true when accepted.
    bool PedirSenha(const QString& motivo);

protected:
    void valoresPadrao(db::RecordSet& r) override;
    bool verificarCampos() override;
    bool podeExcluir() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void screenShown() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    // The document shown, the one SenhaPrevencaoInformada holds for.
    int numeroCarregado_ = 0;
    // Supplier, number and series as loaded: a change is looked for again where it is stored.
    QString documentoCarregado_;
    QString documentoDigitado() const;

    void montarNotaFiscal(QWidget* pagina);
    void montarVencimentos(QWidget* pagina);
    void montarItens(QWidget* pagina);
    void reabrirDetalhes();
    void mostrarFornecedor();
    void limparFornecedor();
    void contaDoFornecedor();
    // Saves the header (its checks first); the number stored, 0 when refused.
    int gravarCabecalho();
    void irPara(QWidget* aba, QWidget* campo);
    QString texto(const char* coluna) const;
    int inteiro(const char* coluna) const;
    double numero(const char* coluna) const;
    void definir(const char* coluna, const QVariant& v);
    std::unique_ptr<db::Query> qritens_;
    QString nomeFornecedor_, estadoFornecedor_;
    bool gravandoPelaGrade_ = false;
};
