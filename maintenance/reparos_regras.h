#pragma once
// The rules of the support repairs, apart from any table: masks of postal
// codes, phones, tax numbers, chart-of-accounts codes and access keys, the
// split of an old observation text, the commission and cost formulas and the
// producer value spread over an invoice's items, and the matching and log
// of the registry merge of two companies.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The phone in its 15 characters: "(0xx) xxxx-xxxx" and its kin; a text
// without digits gives the empty form, a count of digits the mask does not
// know gives the text unchanged.
QString FormatarTelefone(const QString& texto);

// "99.999-999". Digits missing at the end are zeros; an empty text (no
// digits) stays empty: "00.000-000" would name no place, every register
// would refuse it on the next save ("CEP Inexistente") and the documents
// would carry it.
QString MascararCep(const QString& texto);

// 11 digits as a CPF, 14 as a CNPJ; any other count of digits gives the bare
// digits (an empty text stays empty).
QString MascararCnpjCpf(const QString& texto);

// An old chart code brought to the levels of three characters: a blank level
// "  ." for each of levels 2 to 4 the code does not reach. Nothing when the
// code already reaches level 4.
std::optional<QString> MascararCodigoPlanoContas(const QString& codigo);

// The fifth level filled with blanks: a code of 12 to 14 characters comes
// back with 15. Nothing for a code of 15 or more (already whole) or one
// shorter than 12 (not in the layout: left for the technician).
std::optional<QString> CompletarNivel5PlanoContas(const QString& codigo);
inline constexpr int MinimoCodigoNivel5 = 12;

// An old observation text in three lines of at most 67 characters: each line
// ends at a line break within its width or is cut at it. What follows the
// third line is returned in resto.
struct ObservacaoDividida {
    QString linhas[3];
    QString resto;
};
ObservacaoDividida DividirObservacao(const QString& texto);
inline constexpr int TamanhoLinhaObservacao = 67;

// The document's commission when paid per product item: the items' share of
// the products' total as a percentage, rounded to three decimals; 0 when the
// products' total is 0.
double PercentualComissaoItens(double totalProduto, double comissaoItens);
// A title's commission percentage: (products - discount) x P / 100 / total x
// 100, rounded to three decimals; 0 when the total is 0.
double ComissaoRealTitulo(double totalProduto, double desconto, double percentual, double total);
// The commission value of a title paid on the invoice, rounded to three
// decimals.
double ValorComissaoFatura(double valorTitulo, double comissaoReal);

// The components of a material's last purchase.
struct ComponentesCompra {
    double preco = 0, ipi = 0, substituicao = 0, icms = 0, frete = 0, conhecimentoFrete = 0, outrasDespesas = 0,
           desconto = 0, descontoTotal = 0, pisCofins = 0;
};
// The last purchase cost; icmsItem (the invoice item's ICMS) stands for the
// material's when above 0. Under Simples Nacional the taxes are cost.
double CustoUltimaCompra(const ComponentesCompra& c, double icmsItem, bool simplesNacional);

// The producer value spread over the items by their totals, each share in
// proportion and rounded to three decimals on its own. Every share is 0 when
// the products' total is 0.
std::vector<double> RatearValorProdutor(double valorProdutor, double totalProduto, const std::vector<double>& itens);

// A 44-digit access key in eleven groups of four separated by blanks;
// nothing for any other text (already masked, another length).
std::optional<QString> MascararChaveAcesso(const QString& chave);

// A products' classification of digits only in the dotted form "9999.99.99":
// groups of four, two and two digits, each filled with zeros on the right.
// An empty one takes the register's reserved code "9999.99.99". Nothing for
// one already dotted or one that is not 1 to 8 digits (cutting it at fixed
// places would spoil it).
std::optional<QString> MascararClassificacaoFiscal(const QString& classificacao);
// The older, dotted form of a classification code: a "." as fifth character.
bool ClassificacaoFormatoAntigo(const QString& cadastro);

// One receivable title of a document of the fixed-period tools.
struct TituloPeriodo {
    int seq = 0;
    int dias = 0;               // from the issue date to the due date
    double valor = 0;           // cents
    double valorComissao = 0;   // VALOR_COMISSAO_FATURA, thousandths
    QString statusComissao;     // STATUS_COMISSAO_FATURA
};
// The titles of a document worth total: one per due day above 0, in the
// order of the fields, each the share rounded to cents, the first absorbing
// what the rounding left so that they add up to total. The commission of a
// title: "Fatura" credits comissao % of each title; "Liquidação 1ª Parcela"
// gives the first title comissao % of its value; any other type nothing.
std::vector<TituloPeriodo> TitulosPeriodo(double total, const std::vector<int>& dias, const QString& tipoComissao,
                                          double comissao);

// The access key of an authorised invoice's XML: the 44 digits after the
// marker Id="NFe of its signed element. Nothing when the marker is missing
// or what follows is not 44 digits.
std::optional<QString> ChaveAcessoXml(const QString& xml);
// Whether the XML carries the authority's answer to the invoice (the
// protNFe element of the authorised file); the signed file sent for
// authorisation has none.
bool XmlComProtocoloAutorizacao(const QString& xml);
// Where the server folder keeps an authorised invoice's XML: NF-e, the
// company's folder, the period of the key ("20" + year and month) and NFe.
QString CaminhoXmlAutorizado(const QString& pastaServidor, int empresa, const QString& chave);

// ---- One registry for companies 1 and 2 ---------------------------------------------------------

// A CNPJ/CPF that can join two registry rows: not blank and none of the
// placeholders "000.000.000-00", "00.000.000/0000-00" and "." followed by
// seventeen blanks (compared as stored, untrimmed).
bool CnpjCpfUnificavel(const QString& cnpjCpf);

// The code of the other company's row that the scanned row (code codigo)
// joins, given the codes of the other company's rows with the same CNPJ/CPF
// that can join, lowest first. Nothing when there is none, or when one of
// them has the scanned row's own code (the party is registered alike in both).
std::optional<int> ParceiroJuncao(int codigo, const QList<int>& codigosOutraEmpresa);

// The run's log file name: prefixo + "dd-MM-yyyy_hh-mm.txt".
QString NomeLogJuncao(const QString& prefixo, const QDateTime& inicio);
// One log line: "<rotulo> Empresa 0<e> = <codigo> - <rotulo> Empresa 0<o> =
// <outro> - Para Cadastro = <novo>", the scanned company first.
QString LinhaLogJuncao(const QString& rotulo, int empresaVarrida, int codigo, int outraEmpresa, int outro, int novo);
