#pragma once
// The rules of a purchase entry's header that need no screen: the access
// key of the supplier's document, the nature against the supplier's state,
// the document model against the kind of entry, the ICMS of freight and
// utility bills, and the checks a header passes before it is stored.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// Statuses and kinds of an entry.
namespace nota_compra {
inline const QString Pendente = QStringLiteral("Pendente");
inline const QString Aberto = QStringLiteral("Aberto");
inline const QString Lancada = QStringLiteral("Lançada");
inline const QString Compra = QStringLiteral("Compra");
inline const QString ConhecimentoFrete = QStringLiteral("Conhecimento Frete");
inline const QString Despesa = QStringLiteral("Despesa");
inline const QString Servico = QStringLiteral("Serviço");
inline const QString EnergiaEletrica = QStringLiteral("Energia Elétrica");
inline const QString Telefone = QStringLiteral("Telefone");
// The radio group "Tipo da Nota Fiscal", positions 0 to 5.
QStringList Tipos();
} // namespace nota_compra

// The access key of an NF-e or CT-e as typed or stored.
namespace ChaveAcesso {
// Its digits (and the letters of an alphanumeric CNPJ), blanks and other
// characters dropped, letters in upper case.
QString Caracteres(const QString& texto);
// 44 characters in eleven groups of four separated by blanks, as
// IDENTIFICACAO_XML keeps it; other texts as they are.
QString Mascarada(const QString& texto);
// 44 characters whose last is the check digit of the other 43.
bool Valida(const QString& texto);
// Usable as a file name: a valid key, or its masked form (letters, digits
// and single blanks only). Anything else (a path, "..") is refused.
bool NomeArquivoSeguro(const QString& identificacao);
} // namespace ChaveAcesso

// A nature (CFOP) for a supplier of a state; the message of a refusal,
// empty when it may be used.
QString ValidarNaturezaEstado(const QString& natureza, const QString& nomeFornecedor, const QString& estadoFornecedor,
                              const QString& estadoEmpresa);

// A document model for a kind of entry; the message of a refusal, empty
// when the model suits the kind.
QString ValidarModeloDocumento(const QString& tipoNota, const QString& modelo, const QString& descricao);

// What the access-key check reads of the header.
struct CabecalhoChaveCompra {
    QString identificacaoXml;
    QString codigoEstadoFornecedor; // IBGE code of the supplier's state
    QDate emissao;
    QString cnpjCpfFornecedor;
    QString modelo;
    QString serie;
    int nota = 0;
};
// The key against the header. avisar shows a refusal; confirmar asks the
// question of a CNPJ that differs from the supplier's (a document issued by
// the tax authority for the supplier). True when the key agrees.
bool ValidarChaveAcesso(const CabecalhoChaveCompra& c, const std::function<void(const QString&)>& avisar,
                        const std::function<bool(const QString&)>& confirmar);

// The ICMS of a freight, electricity or telephone bill (or of an item)
// against its nature; the message of a refusal, empty when it passes. An
// item's situation "10" needs no own ICMS under a credit nature: its ST is
// checked apart (cst10ComIcms false).
QString ValidarIcmsNotaCompra(const QString& natureza, bool naturezaDaCredito, const QString& tributoIcms,
                              double aliquota, double base, double valor, double total, bool cst10ComIcms = true);

// The header as the save checks it (the values shown on the screen).
struct CabecalhoNotaCompra {
    QString status;
    QString tipoNota;
    QString natureza;
    QString modelo;
    QString descricaoModelo;
    int nota = 0;
    QString serie;
    QString textoEmissao;     // dd/mm/yyyy as typed
    QString textoRecebimento;
    std::optional<int> situacaoDocumento;
    int fornecedor = 0;
    QString cnpjCpfFornecedor;
    QString nomeFornecedor;
    QString estadoFornecedor;
    QString codigoEstadoFornecedor;
    double totalProduto = 0;
    double total = 0;
    std::optional<int> modalidadeFrete;
    QString planoContas;
    int centroCusto = 0;
    QString identificacaoXml;
    QString tributoIcms;
    double aliquotaIcms = 0, baseIcms = 0, valorIcms = 0;
    QString descricaoServico;
};

// The company switches the save reads ("2" = yes).
struct ParametrosNotaCompra {
    bool geraSpedFiscal = false;            // GERA_SPED_FISCAL
    bool utilizaSituacaoTitulo = false;     // UTILIZA_SITUACAO_TITULO_PAGAR
    bool usaCentroCustoFinanceiro = false;  // USA_CENTRO_CUSTO_FINANCEIRO
    QString estado;                         // the company's state
};

// The supplier's registration as the SPED checks read it.
struct FornecedorSpedCompra {
    QString nome, ieRg, endereco, numeroEndereco, bairro, estado, cnpjCpf;
};

// What the save checks read from the database and ask the user.
struct ConsultasNotaCompra {
    // The account's description and type; none when it is not on file.
    std::function<std::optional<std::pair<QString, QString>>(const QString& conta)> planoContas;
    // The nature gives ICMS credit (CREDITO_DEBITO_ICMS "2").
    std::function<bool(const QString& natureza)> naturezaDaCredito;
    // The active supplier with that CNPJ/CPF.
    std::function<std::optional<FornecedorSpedCompra>(const QString& cnpjCpf)> fornecedor;
    std::function<bool(const QString& estado, const QString& inscricao)> inscricaoValida;
    std::function<void(const QString&)> avisar;
    std::function<bool(const QString&)> confirmar;
};

// A refused save: the column whose field takes the focus (the message was
// told through avisar, or the user answered "No").
struct RecusaNotaCompra {
    QString campo;
    QString mensagem; // empty: the user declined a question
    // The status check: the pending edits are dropped and the number field focused.
    bool lancada = false;
};

// The checks of the save in their order, each refusal told once; none when
// the header may be stored.
std::optional<RecusaNotaCompra> ConferirGravacaoNotaCompra(const CabecalhoNotaCompra& c,
                                                           const ParametrosNotaCompra& p,
                                                           const ConsultasNotaCompra& consultas);

// The withholding of a service entry: the gross typed once, the total the
// gross less the income tax withheld (never applied twice to one gross).
struct RetencaoServico {
    double bruto = 0;
    double total = 0;
};
RetencaoServico AplicarRetencaoServico(const QString& tipoNota, double valorIrrf, double totalDigitado,
                                       const RetencaoServico& anterior);
// The withholding of a service changed: a total that still shows the net of
// the gross typed follows it (gross less the new withholding); a total typed
// since, or none, becomes the gross.
RetencaoServico AlterarRetencaoServico(double valorIrrf, double totalAtual, const RetencaoServico& anterior);

// The issue and entry dates against today: a refusal, a question, or nothing.
struct ConferenciaData {
    QString recusa;
    QString pergunta;
};
ConferenciaData ConferirEmissaoNotaCompra(const QDate& emissao, const QDate& hoje);
ConferenciaData ConferirRecebimentoNotaCompra(const QDate& recebimento, const QDate& emissao, const QDate& hoje);

// The pending-entries message of the opening (numbers in ascending order);
// empty when there are none.
QString MensagemNotasPendentes(const QList<int>& numeros);

// The refusal of an account that is not "Analítico" (header, item, split).
QString MensagemContaNaoAnalitica(const QString& codigo, const QString& descricao, const QString& tipo);

// What the entry screen shows for a kind of document (and, for a freight
// bill, the kind of the transported invoice) under the company's switches.
struct ParametrosLayoutNotaCompra {
    bool geraSpedFiscal = false;             // GERA_SPED_FISCAL "2"
    bool faturamentoOperacionalNota = true;  // FATURAMENTO_OPERACIONAL_ENTRADA "Nota Fiscal"
};
struct LayoutTipoNotaCompra {
    QString rotuloNumero = QStringLiteral("Nº Nota Fiscal");
    bool grupoImposto = true;       // the row of the goods' totals and IPI
    bool caixaTotalProduto = true;
    bool caixaDespesa = true;
    bool caixaIrrf = false;         // a service's withholding
    bool impostosIcms = true;       // the ICMS and substitution boxes
    bool impostosPisCofins = false; // a service's PIS and COFINS boxes instead
    bool grupoTransportadora = true;
    bool caixaTransportadora = true; // the carrier within its row
    bool situacaoDocumento = false;  // the fiscal-situation fields
    bool indicadorPagamento = false; // the payment-indicator fields
    bool modalidadeFreteConhecimento = false;
    bool modalidadeFreteObrigatoria = false; // its captions in the required colour
    bool entradaOperacional = false;
    bool grupoFrete = false;
    bool grupoVendaTransportada = false;
    bool grupoCompraTransportada = false;
    bool grupoEnergia = false;
    bool grupoTelefone = false;
    bool descricaoServico = false;
    bool abaItens = true;
    bool abaReferenciadas = true;
    // The fiscal model a new document of the kind takes (empty: cleared).
    QString modeloNovo;
};
LayoutTipoNotaCompra LayoutDoTipoNotaCompra(const QString& tipoNota, const QString& tipoNotaTransportada,
                                            const ParametrosLayoutNotaCompra& parametros = {});

// The caption of the access-key field for a document model: the NF-e's for
// "55", the CT-e's for "57"; empty (the field hidden) for any other model.
QString RotuloChaveAcesso(const QString& modelo);
