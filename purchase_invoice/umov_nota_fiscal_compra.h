#pragma once
// The purchase entry screen: the header of a supplier's document (kind,
// supplier by CNPJ/CPF or lookup with the duplicate check, document, dates,
// nature and the other coded fields, values and taxes), numbered as the
// registration frame numbers its rows, saved after the checks of its kind and
// deleted with its details, titles, payments and reversals in one step. Its
// due dates are shown read-only here; its items are edited on their tab.
#include "frames/cadastro_base.h"
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/regras_nota_compra.h"

#include <QDate>
#include <functional>
#include <memory>

class EditorItensEntrada;
class GradeDetalhe;
class QFormLayout;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTableWidget;

class Tfrmmov_nota_fiscal_compra : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_compra(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_compra() override;

    QTabWidget* pgcnota_fiscal = nullptr;
    ui::DataRadioGroup* rgtipo_nota_fiscal = nullptr;
    ui::DataLineEdit* edtnumero = nullptr;
    QLabel* edtstatus = nullptr;
    QLabel* lbusuario = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_fornecedor = nullptr;
    QLabel* lbfornecedor = nullptr;
    ui::DataLineEdit* edtnota = nullptr;
    ui::DataLineEdit* edtserie = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtrecebimento = nullptr;
    ui::DataCodeEdit* edtnatureza = nullptr;
    ui::DataCodeEdit* edtmodelo_documento_fiscal = nullptr;
    ui::DataCodeEdit* edtsituacao_documento_fiscal = nullptr;
    ui::DataLineEdit* edtidentificacao_xml = nullptr;
    ui::DataLineEdit* edttotal_produto = nullptr;
    ui::DataLineEdit* edtvalor_despesa = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    ui::DataLineEdit* edtvalor_irrf = nullptr;
    ui::DataLineEdit* edtbase_pis = nullptr; // first of a service's PIS and COFINS
    ui::DataCheckBox* ckentrada_operacional = nullptr;
    ui::DataLineEdit* edtperc_aprov_credito_icms = nullptr;
    ui::DataCodeEdit* edttributo_icms = nullptr;
    ui::DataLineEdit* edtaliquota_icms = nullptr;
    ui::DataLineEdit* edtbase_icms = nullptr;
    ui::DataLineEdit* edtvalor_icms = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataCodeEdit* edtmodalidade_frete = nullptr;
    ui::DataCodeEdit* edttipo_frete = nullptr;
    ui::DataCodeEdit* edtmodalidade_frete_conhecimento = nullptr;
    ui::DataCodeEdit* edtindicador_forma_pagamento = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    ui::DataCodeEdit* edtobservacao_lancamento_fiscal = nullptr;
    ui::DataLineEdit* edtdescricao_servico = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    GradeDetalhe* dbvencimentos = nullptr;
    QTableView* dbitens = nullptr;
    // The referenced documents: sales invoices or purchase entries, as the
    // reference kind chosen above the grid.
    GradeDetalhe* dbnota_fiscal_referenciada = nullptr;
    ui::DataRadioGroup* rgtipo_nota_fiscal_referenciada = nullptr;
    // The grid's columns for the reference kind chosen.
    void AplicarTipoNotaReferenciada();
    GradeDetalhe* dbcentro_custo = nullptr;
    // The legal texts of the entry: a read-only grid and the editor below it.
    QTableView* dbit_legislacao = nullptr;
    QLineEdit* edtlegislacao_item = nullptr;
    QLineEdit* edtdescricao_legislacao_item = nullptr;
    QPlainTextEdit* meobservacao_legislacao_item = nullptr;
    QPushButton* btnnovo_legislacao = nullptr;
    QPushButton* btnlimpar_legislacao = nullptr;
    QPushButton* btngravar_legislacao = nullptr;
    QPushButton* btnexcluir_legislacao = nullptr;
    // The groups of the kinds of document.
    QGroupBox* grpconhecimento_frete = nullptr;
    ui::DataRadioGroup* rgtipo_nota_conhecimento_frete = nullptr;
    QGroupBox* grpnota_venda = nullptr;
    QGroupBox* grpnota_compra = nullptr;
    QGroupBox* grpenergia_eletrica = nullptr;
    QGroupBox* grptelefone = nullptr;
    // The invoice a freight bill carried: a sale (series and number) or a
    // purchase entry (series, number and the supplier's CNPJ/CPF); what was
    // read of it beside the fields. F4 opens their lookups.
    ui::DataLineEdit* edtserie_nota_fiscal_saida = nullptr;
    ui::DataLineEdit* edtnumero_nota_fiscal_saida = nullptr;
    QLabel* lbnota_fiscal_saida = nullptr;
    ui::DataLineEdit* edtserie_nota_fiscal_entrada = nullptr;
    ui::DataLineEdit* edtnumero_nota_fiscal_entrada = nullptr;
    ui::DataLineEdit* edtcnpj_fornecedor_nota_entrada = nullptr;
    QLabel* lbnota_fiscal_entrada = nullptr;
    // The CT-e's origin and destination cities.
    ui::DataCodeEdit* edtcidade_inicio_cte = nullptr;
    ui::DataCodeEdit* edtcidade_fim_cte = nullptr;
    // The sales invoice of a freight bill against the other freight bills:
    // one found is offered instead (true: it is shown, the typing stops).
    bool VerificarConhecimentoNotaVenda(int serie, int numero);
    // The supplier XML file the import read on this station (empty: none,
    // or the screen was cleared since); closing deletes it, when the company
    // asks so, once the stored XML written to its folder equals it.
    QString ArquivoXmlImportado;
    // The supplier's NF-e or the carrier's CT-e read into a new entry: the
    // file chosen, its questions answered, the entry stored whole and shown.
    void ImportarArquivoXml();
    // The import offered for a model 55 or 57 while the entry can be closed:
    // chosen in the model lookup, or (`pelaTecla`) by Enter in the model
    // field of an entry without a key.
    void OferecerImportacaoXml(bool pelaTecla);
    // The stored XML of the entry: in a read-only viewer ("XML") or handed
    // to the NF-e companion ("DANF-e").
    QPushButton* btnxml = nullptr;
    QPushButton* btndanfe = nullptr;
    void btnxmlClick();
    void btndanfeClick();
    // The stored text written to the user's temporary folder; empty (told)
    // when the entry keeps none.
    QString GerarArquivoXmlTemporario();
    // The XML file to import (a test puts one in place of the file dialog).
    std::function<QString()> escolherArquivoXml;
    ui::DataLineEdit* edtnumero_fatura_energia_eletrica = nullptr;
    ui::DataLineEdit* edtnumero_fatura_telefone = nullptr;
    QLabel* lbimportar_pedidos = nullptr;
    QWidget* tsitens = nullptr;
    QLabel* lbtotal_produto_lancado = nullptr;
    EditorItensEntrada* editorItens = nullptr;
    QWidget* tsnota_referenciada = nullptr;
    QWidget* tscentro_custo = nullptr;
    QWidget* tsadicionais = nullptr;
    // The order references of the supplier's XML against the orders.
    QWidget* tspedido_compra = nullptr;
    QTableWidget* dbpedido_compra = nullptr;
    // Fills the purchase-order tab; true when a row with an order reference
    // has a mismatch.
    bool ConferirPedidosXml();

    // Opened on one entry (NumeroDocumento): read-only until closed.
    bool Editavel = true;
    // Today as the date checks read it (a test sets it).
    QDate Hoje;
    // A supervisor password was accepted for the entry shown: the rules that
    // ask for it once do not ask again. Cleared when the number is left.
    bool SenhaAdministradorInformada = false;
    // The supervisor's password prompt (a test puts an answer in its place).
    std::function<bool()> solicitarSenha;
    // Tells `motivo` and asks for the supervisor password; an accepted one
    // sets SenhaAdministradorInformada.
    bool PedirSenhaAdministrador(const QString& motivo);
    // A due date on the entry's receipt date, where the company forbids it,
    // asks for the supervisor password every time; false: refused.
    bool AceitarVencimentoNoRecebimento(const QDate& vencimento);
    // The focus into a detail grid of the stored entry, on a row to type in.
    void EntrarNaGrade(GradeDetalhe* grade);
    // An item of the entry is linked to a purchase-order item.
    bool ItensComPedido();
    // The gross of a service entry, kept while its total shows the net.
    RetencaoServico Retencao;

    // The header checks of the save, run by the frame's save; false stops it.
    bool ConferirGravacao();
    // The supplier's invoice number, series and supplier against the stored
    // entries: true when another entry has them (it is then shown and told).
    bool VerificarNotaDuplicada(int fornecedor, int nota, const QString& serie);
    // A supplier chosen in its lookup (code and CNPJ/CPF).
    void EscolherFornecedor(int codigo);
    // The supplier's tax regime (typed or chosen) shows the ICMS credit
    // percentage, or hides it at 0.
    void creditoIcmsDoFornecedor(const db::Field& regime);
    // The supplier lookup from `texto`: the code chosen (0: none).
    int PesquisarFornecedor(const QString& texto);
    // A CNPJ (14 digits) or CPF (11) typed, formatted; with conferirDigitos a
    // wrong length or check digit is refused with its message. Empty: none.
    // Shows the fields and tabs of the kind chosen (and of the transported
    // invoice's kind on a freight bill).
    void AplicarTipoNota();
    // A new document takes its kind's fiscal model (cleared when the kind has
    // none or it is not registered) and ICMS reduction.
    void AplicarModeloTipoNota();
    // The access key's caption and field for the model shown.
    void AplicarRotuloChave();
    // The label "Importar Pedidos ( F12 )" and F12: order items into a
    // purchase or expense entry (refused for the other kinds).
    void ImportarPedidosCompra();
    // The import itself: the supplier's pending order items chosen in the
    // picker become items (a test may put another in its place).
    std::function<void()> importarPedidos;
    // "Exibe" shows the ICMS credit percentage; anything else hides it.
    void ExibirCreditoIcms(const QString& exibe);
    // The pending entries of the company, in one message (empty: none).
    QString NotasPendentes();

    // Closing, reopening, the payment order and the due dates spread over
    // the total.
    QPushButton* btnfechar = nullptr;
    QPushButton* btnreabrir = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnRecalcular = nullptr;
    void btnfecharClick();
    void btnreabrirClick();
    void btnimprimirClick();
    void btnRecalcularClick();
    // The NF-e companion confirms the operation of a closed NF-e purchase
    // when the company asks for it.
    void ConfirmarOperacaoAutomatica(const QString& modelo, const QString& chaveAcesso, int numero);
    // The supervisor accepted the freight difference of the entry shown
    // (cleared when the number is left).
    bool LiberadoFreteSupervisor = false;
    // The invoice number typed again (a test puts an answer in its place;
    // none: cancelled).
    std::function<std::optional<QString>()> redigitarNumero;
    // Runs before each writing stage of the closing (a test hook).
    std::function<void(const QString&)> passoFechamento;

protected:
    bool verificarCampos() override;
    bool podeExcluir() override;
    void antesGravar() override;
    void moverVencimentos();
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void screenShown() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    void aoLimpar() override;

private:
    // The entry whose item the editor holds: another entry shown empties it.
    int entradaDoEditor_ = 0;
    fechamento_compra::Interacao interacaoFechamento();
    void irParaParada(const QString& aba, const QString& campo);
    void montarBotoesFechamento();
    void montarBotoesXml();
    void importarPedidosDoFornecedor();
    void montarVencimentos(QWidget* pagina);
    void montarRateio(QWidget* pagina);
    void montarLegislacao(QWidget* pagina);
    void sairDosDetalhes(bool pelosVencimentos);
    // "Não" after the last item is stored: the referenced documents an item's
    // nature asks for, the additional data of the fiscal books, or "Fechar".
    void aposUltimoItem();
    bool gravarAntesDosDetalhes();
    void recusarDetalhesNotaLancada(GradeDetalhe* grade);
    std::optional<QString> statusGravado();
    static QString recusaNotaLancada(const QString& status);
    void reabrirLegislacao();
    void mostrarLegislacao(int codigo, bool conferirTipo);
    bool recarregarCabecalho(bool conferirStatus);
    void btnnovo_legislacaoClick();
    void btnlimpar_legislacaoClick();
    void btngravar_legislacaoClick();
    void btnexcluir_legislacaoClick();
    void edtlegislacao_itemButtonClick();
    std::unique_ptr<db::Query> qrlegislacao_;
    int seqLegislacao_ = 0;
    QString contaDespesaCentroCusto_;
    void montarCabecalho(QWidget* pagina);
    void montarValores(QWidget* pagina);
    void montarAdicionais(QWidget* pagina);
    void montarGruposTipo();
    void montarNotasTransportadas();
    void montarReferenciadas(QWidget* pagina);
    void mostrarNotasTransportadas();
    void preencherNotaCompraTransportada(int numeroEntrada);
    void decidirNotaCompraTransportada(const QString& serie, int nota, const QString& cnpj);
    void calcularIcmsDocumento();
    void copiarArquivoXml(int numero);
    QTableView* montarGrade(QWidget* pagina, std::unique_ptr<db::Query>& consulta, const QString& sql,
                            const QList<QPair<QString, QString>>& colunas);
    void linhaVisivel(QWidget* campo, bool visivel);
    void campoVisivel(QWidget* campo, bool visivel);
    void reabrirDetalhes();
    void aplicarFornecedor(int codigo, const QString& cnpjCpf);
    void limparFornecedor(bool comCnpj);
    void bloquear(bool bloquear);
    void focarColuna(const QString& coluna);
    QString texto(const char* coluna) const;
    int inteiro(const char* coluna) const;
    double numero(const char* coluna) const;
    QString estadoFornecedor_, codigoEstadoFornecedor_, nomeFornecedor_;
    // The supplier's document of the row as loaded: a save that keeps it
    // does not look for it again.
    QString documentoCarregado_;
    QString documentoDigitado() const;
    std::unique_ptr<db::Query> qritens_;
    QFormLayout* formNota_ = nullptr;
};
