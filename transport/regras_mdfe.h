#pragma once
// The rules of cargo manifests (MDF-e) and CT-e correction letters that need
// no screen: what each status allows, the access keys a manifest lists, the
// value, weight and unloading city a listed document brings, the manifest's
// totals, the CIOT question and the vehicle kinds.
#include <QList>
#include <QString>

namespace mdfe {

inline const QString Pendente = QStringLiteral("MDFE Pendente");
inline const QString Gerado = QStringLiteral("MDFE Gerado");
inline const QString Autorizado = QStringLiteral("MDFE Autorizado");

inline const QString DocumentoCte = QStringLiteral("CTe");
inline const QString DocumentoNfe = QStringLiteral("NFe");

// What a manifest's status allows: a save, a delete, and the hand-over
// question asked after a full save (empty: none, the save stops first).
struct PermissoesManifesto {
    bool gravar = false;
    bool excluir = false;
    QString pergunta;
};
PermissoesManifesto PermissoesDoManifesto(const QString& status);
// "Manifesto Eletrônico de Documentos com Status "<status>". Impossível
// Alterar (Excluir) o Registro."
QString MensagemStatusManifesto(const QString& status, bool exclusao);

// A key typed or chosen for the document list: its 44 digits among any
// separators, stored as eleven groups of four; the parts read from it; the
// refusal told (wrong length, check digit, or a model that is not the
// manifest's kind).
struct ChaveManifesto {
    QString digitos;
    QString formatada;
    QString modelo;
    int serie = 0;
    int numero = 0;
    QString cnpjEmitente; // formatted
    QString recusa;
};
ChaveManifesto ExaminarChaveManifesto(const QString& texto, const QString& tipoDocumento);

// Where a listed document was found, and what the finding read of it.
enum class OrigemDocumento { NaoEncontrado, Nota, Conhecimento, Entrada };
struct DocumentoEncontrado {
    OrigemDocumento origem = OrigemDocumento::NaoEncontrado;
    double total = 0;      // NOTA.TOTAL, the CT-e's TOTAL_NOTA_FISCAL, ENTRADA.TOTAL
    double pesoBruto = 0;  // NOTA.PESO_BRUTO, in kilograms
    double quantidade = 0; // the CT-e's QUANTIDADE_NOTA_FISCAL
    QString unidade;       // the CT-e's UNIDADE_NOTA_FISCAL
    int cidade = 0;        // the unloading city the document names
    QString nomeCidade;
    int numeroCte = 0;     // for the CT-e's warning
};
// The value, the weight in kilograms and the unloading city a document
// brings to the manifest. A CT-e weighs its cargo quantity when it is given
// in KG or TON (never its freight by weight, which is money); otherwise 0
// and the warning is set. An own-transport manifest unloads everything in
// the company's city; a document found nowhere brings nothing.
struct ValoresDocumento {
    double valor = 0;
    double pesoKg = 0;
    int cidade = 0;
    QString nomeCidade;
    bool temCidade = false;
    QString aviso;
};
ValoresDocumento ValoresDocumentoManifesto(const DocumentoEncontrado& d, bool transporteProprio, int cidadeEmpresa,
                                           const QString& nomeCidadeEmpresa);

// The totals of a manifest, the weight in the manifest's unit ("TON" or
// kilograms).
struct TotaisManifesto {
    double valor = 0;
    double peso = 0;
};
// The totals once documents worth valor and weighing pesoKg are listed
// (negative: taken off): added to whatever the totals hold, typed by hand
// or kept by the documents listed before.
TotaisManifesto AcrescentarDocumentosManifesto(const TotaisManifesto& atuais, double valor, double pesoKg,
                                               const QString& unidade);

// The manifest lacks a CIOT: its own is blank and, for a CT-e manifest, some
// listed CT-e carries none either (an NF-e manifest always lacks it then).
bool ManifestoSemCiot(const QString& numeroCiot, const QString& tipoDocumento, const QList<QString>& ciotsDosCte);
inline const QString PerguntaCiot = QStringLiteral("O Número do CIOT não foi informado. Continuar mesmo assim?");

// A vehicle in the traction field must be "Tração", in a trailer field
// "Reboque": the message of a refusal, empty when it fits.
QString ConferirTipoVeiculo(const QString& tipo, bool tracao);

// The CIOT responsible's CNPJ or CPF as typed: the formatted value kept, or
// the message of a refusal (the field keeps the formatted text).
struct DocumentoResponsavel {
    QString formatado;
    QString recusa;
    bool esvaziar = false; // no digit at all: the field is emptied
};
DocumentoResponsavel ConferirCnpjCpfResponsavel(const QString& texto);

// A toll voucher's supplier CNPJ as typed: emptied when its check digits
// are wrong, formatted when right and typed as its 14 digits alone, kept as
// typed otherwise.
QString ConferirCnpjPedagio(const QString& texto);

} // namespace mdfe

namespace cce {

inline const QString Pendente = QStringLiteral("Pendente");
// The text the companion writes on authorisation and the XML export reads;
// letters stored before it may hold the older masculine form.
inline const QString Autorizada = QStringLiteral("CCE Autorizada");
inline const QString AutorizadoAnterior = QStringLiteral("CCE Autorizado");
bool CartaAutorizada(const QString& status);

struct PermissoesCarta {
    bool gravar = false;
    bool enviar = false;
    bool imprimir = true;
    bool excluir = false;
};
PermissoesCarta PermissoesDaCarta(const QString& status);

// The refusal of a CT-e chosen for a letter (empty when it is authorised).
QString RecusaConhecimentoCarta(int numero, const QString& status);
// The message of a letter already sent.
QString MensagemCartaEnviada(const QString& pastaXml, const QString& identificacaoXml);

inline const QString ValorNaoInformado = QStringLiteral("Alteração do CTe não informado. Verifique...");

} // namespace cce
