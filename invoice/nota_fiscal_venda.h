#pragma once
// The sales invoice without its widgets: the header dataset and the
// transactions of the screen, and one method per handler of the header, the
// numbering, the save and the delete, so that the rules run (and are tested)
// without a window. The screen Tfrmmov_nota_fiscal_venda binds its controls
// to query1 and calls these methods.
#include "invoice/numeracao_nota.h"
#include "invoice/regras_nota.h"
#include "platform/db/database.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The company parameters the invoice reads.
struct ConfiguracaoNota {
    int serieNota = 0;                 // NOTA_SERIE
    bool utilizaNfe = false;
    bool utilizaNfeVersao20 = true;
    bool sequencialUnico = false;      // SEQUENCIAL_UNICO_NOTA_FISCAL
    bool nsuUnica = false;             // UTILIZA_NSU_UNICA_NOTA_FISCAL
    bool usaTaxaDolar = false;
    bool mostraObsCliente = false;
    bool consultarHistorico = false;
    bool permiteAlterarComisEmpenhada = false;
    bool simplesNacional = false;
    QString estado;
    QString marca, especie;
    QString observacoes[6];
    double aliquotaSimples = 0, aliquotaSimplesForaEstado = 0;
    double percentualFundoRural = 0, percentualRetencaoIr = 0;
    // The current company's parameters.
    static ConfiguracaoNota daEmpresaAtual();
};

// The screen field a refused save or a warning leaves the focus on.
enum class CampoNota { Numero, Cliente, Emissao, Natureza, Representante, Importacao, Nenhum };

class NotaFiscalVenda {
public:
    // serieTrabalho: the working series (a handed SerieDocumento, else the
    // company's NOTA_SERIE).
    NotaFiscalVenda(const db::Database& banco, int empresa, ConfiguracaoNota configuracao, int serieTrabalho);
    ~NotaFiscalVenda();

    const ConfiguracaoNota& configuracao() const { return cfg_; }
    int empresa() const { return empresa_; }
    int serie() const { return serie_; }
    QDate hoje() const;
    void definirHoje(const QDate& data) { hoje_ = data; }

    // ---- What the screen supplies ----
    // Moves the focus to a field after a refusal.
    std::function<void(CampoNota)> focar;
    // The screen adapts itself (tabs, columns, lock) after the header opens
    // or the invoice kind changes.
    std::function<void()> aoMudarCabecalho;
    // Modal screens of other subsystems (the customer registration of a
    // customer, the customer history); nothing when unset.
    std::function<void(int cliente)> abrirCadastroCliente;
    std::function<void(int cliente)> abrirHistoricoCliente;
    // The follow-up of a full save (export data, instalments, printing or
    // hand-over); false stops it before the new invoice.
    std::function<bool()> seguimentoGravacao;
    // The product of the item row the user is on (0: none): the customer load
    // takes the header ICMS rate for that product's differentiated-rate flag.
    std::function<int()> produtoItemAtual;
    // Runs when a new header has its number, just before it is stored,
    // inside the invoice's transaction (a failure stores nothing and leaves
    // no gap in the numbering).
    std::function<void(db::Transaction&)> aoNumerarCabecalho;
    // Runs inside the delete, after the titles went and before the invoice
    // goes (a failure undoes the whole delete).
    std::function<void(const QString& passo)> passoExclusao;
    // Runs before each receivable title of the invoice is written (a failure
    // there undoes every title of that run).
    std::function<void(int seq)> passoTitulo;
    // Moves the focus to a tab (its caption, empty: the current one) and a
    // NOTA column ("IT_NOTA": the item grid) after a refused check.
    std::function<void(const QString& aba, const QString& coluna)> focarColuna;
    // Drops what is typed and not stored in the detail grids (items,
    // services, referenced documents).
    std::function<void()> cancelarDetalhes;

    db::Transaction trnota;
    db::Transaction trgeral;
    db::EditableDataset query1;  // NOTA
    db::Query qrit_nota;         // IT_NOTA, read only here

    bool NotaEditavel = true;
    int ModoInclusao = modo_inclusao::NumeroSistema;
    double ProximoNsu = 0;
    bool EmImportacao = false;
    double TaxaConversaoDolar = 1;
    // The imported orders' remarks, gathered until "Limpar" starts a new invoice.
    QString ObservacaoExtraPedidos;
    QString ObservacaoPedidos;

    // ---- Opening, numbering and navigation ----
    int ProximoNumeroNota();
    // Opens the invoice handed in NumeroDocumento, or starts a new one.
    void Iniciar(int numeroDocumento);
    // Shows an invoice of another series, which becomes the working one.
    void IniciarNaSerie(int serie, int numeroDocumento);
    // "Limpar" (F5): a new invoice, or the stored one numbered numeroDocumento.
    void Limpar(int numeroDocumento = 0);
    // Reopens the header on an invoice of the working series; false: none.
    bool AbrirCabecalho(int numero);
    // F7, F8, F9 from the number typed; false when nothing was found.
    bool NavegarAnterior(const QString& digitado);
    bool NavegarProximo(const QString& digitado);
    bool NavegarMaisProximo(const QString& digitado);
    // The invoice lookup answered a number.
    void AbrirEscolhida(int numero);
    void NumeroEnter();
    void NumeroDigitado();
    void NumeroExit(const QString& texto);
    // false: the screen must close (electronic invoice not configured).
    bool SerieExit(const QString& texto);

    // ---- Lock and kind ----
    void LiberaEdicaoNota();
    void BloqueiaEdicaoNota();
    AjusteTela AjustaTelaTipoNota();
    // The header's nature (AbrirNaturezaOperacao): one row or none.
    db::Query& AbrirNaturezaOperacao(const QString& codigo);
    bool ValidaNaturezaOperacao(const QString& codigo);

    // ---- Save and delete ----
    // completa: the "Gravar" button or F10; otherwise a header save. True
    // when the save ran to its end.
    bool Gravar(bool completa);
    // The checks before the hand-over over the header as it is on screen; a
    // refusal is told and focused.
    bool ValidaGeracaoXml();
    // The invoice is on the electronic path (UTILIZA_NFE and its series).
    bool CaminhoEletronico() const;
    void Excluir();
    // Read under the invoice's lock where an item or service is written or
    // removed: the refusal when another station has transmitted the invoice
    // since it was found editable (empty: it may still change).
    QString RecusaItensNotaTravada();
    // The stored status of invoice `numero`, read under its lock in trnota
    // (nothing: the invoice is gone).
    std::optional<QString> statusTravado(int numero);

    // ---- Header fields ----
    // A customer chosen in its lookup (porBotao) or typed (code text).
    void EscolherCliente(int codigo);
    void RecarregarCliente();  // F3 in the customer field, after the registration closed
    void EscolherNatureza(const QString& codigo);
    void EscolherRepresentante(int codigo);
    void CarregaComissaoRepresentante();
    void EscolherTransportadora(int codigo);
    void CarregaVeiculosTransportadora(int codigo);
    void EscolherRedespacho(int codigo);
    void RedespachoExit(const QString& texto);
    void EscolherPlaca(const QString& placa, bool escolheu);
    void EscolherPlacaReboque(const QString& placa, bool escolheu);
    // Entering the plate: what the plate leaves compares with.
    void PlacaEnter();
    void PlacaExit(const QString& texto);
    void PlacaReboqueExit(const QString& texto);
    void EscolherMotorista(int seq);
    void EscolherModalidadeFrete(int codigo); // -1: nothing chosen
    void EscolherIndicador(int codigo);       // -1: nothing chosen
    // Bank, instruction, cost centre and price list: a choice from the
    // lookup writes code and description; leaving the field refreshes the
    // description of the typed code.
    void EscolherBanco(int codigo);
    void BancoExit(const QString& texto);
    void EscolherInstrucaoCobranca(int codigo);
    void InstrucaoCobrancaExit(const QString& texto);
    void EscolherCentroCusto(int codigo);
    void CentroCustoExit(const QString& texto);
    void EscolherTabelaPreco(int codigo);
    void TabelaPrecoExit(const QString& texto);
    void EscolherPlanoContas(const QString& codigo);
    void PlanoContasExit(const QString& texto);
    void EscolherPedido(int numero);
    void PedidoExit(const QString& texto);
    // Leaving the dollar-rate field: the item prices follow a new rate.
    void TaxaConversaoDolarExit();
    void NotaFiscalProdutorMarcado(bool marcado);
    void VendaConsumidorMarcado(bool marcado);
    // Enter in the emission, exit or contingency date fields.
    void DataEnter(const QString& coluna, const QString& texto);

    // The header again as stored (its item totals moved), kept in edit.
    void RelerCabecalho();
    // After an item was stored or deleted: the header read again and stored
    // with its own rules.
    void GravarCabecalhoAposItem();

    bool ClienteInterestadual() const;
    // The customer row as the customer load reads it (with its joins).
    std::unique_ptr<db::Query> LerClienteNota(int codigo) { return lerCliente(codigo); }
    // "Adiantamento: Conta: 3 Saldo: 1.234,56 - ..." for the customer's
    // advance accounts with a balance; empty when there is none.
    QString MostraContasAdiantamento();

private:
    // The first number of this company and series meeting the condition (on
    // :NUMERO, the typed number) in the order given, opened; false when none.
    bool navegarPara(const char* condicaoEOrdem, const QString& digitado);
    void abrirDetalhes();
    void novoRegistro();
    void camposAbertos(bool travar);
    void regrasAntesGravar();
    bool ratearValoresItens(bool aliquotaAlterada);
    bool perguntarNaturezasSemDuplicata();
    void calcularRetencaoIr();
    void lerAcrescimoGravado();
    // The header read again after its items changed its totals, keeping what
    // was typed into it and not stored yet.
    void relerCabecalhoMantendoEdicao();
    bool pararGravacao(CampoNota campo);
    void editar();
    void limparColunas(const QStringList& colunas);
    std::unique_ptr<db::Query> lerCliente(int codigo);
    void carregarCliente(db::Query& c, bool porBotao);
    std::unique_ptr<db::Query> lerTransportadora(int codigo);
    void aplicarAliquotaIcms(const QString& aliquotaDiferenciada = QStringLiteral("0"));
    bool comissaoEmpenhada();
    // The representative and commission the stored invoice holds.
    struct ComissaoGravada {
        QVariant representante, comissao, tipo;
        QString nome;
    };
    std::optional<ComissaoGravada> comissaoGravada();
    // False (after the message) when the invoice's commission is committed
    // and the representative or the percentage differ from the stored ones.
    bool comissaoEmpenhadaMantida();
    EscopoNumeracaoNota escopo() const;
    int lerInteiroCodigo(const QString& texto) const;

    db::Database banco_;
    int empresa_;
    ConfiguracaoNota cfg_;
    int serie_;
    QDate hoje_;
    db::Query qrnatureza_;
    // What the stored TOTAL holds of the nature's ICMS and PIS/COFINS additions.
    double acrescimoGravado_ = 0;
    bool lendo_ = false;
    // The plate the invoice held when its field was entered.
    QString placaAoEntrar_;
};

// The customer's registration as an invoice takes it: pairs of (NOTA column,
// column of the customer row read with its joins), in the order the load
// writes them. Identity, address and tax data; the defaults follow their
// own conditions in the load.
QList<QPair<QString, QString>> MapaClienteNota();
// The customer row as the invoice reads it, with its joins (:EMPRESA, :CADASTRO).
QString SqlClienteNota();

// ValidaComissaoRepresentante: a commission typed into the header or an
// item against the invoice's representative and the nature. The percentage
// to keep (0 after a refusal, which is told), or nothing when the user
// chose to type another one.
std::optional<double> ValidaComissaoRepresentante(db::Transaction& tr, int empresa, int representante,
                                                  const QString& natureza, double comissao);

// The columns of NOTA that stay writable on a locked invoice.
const QStringList& ColunasAbertasNotaBloqueada();
