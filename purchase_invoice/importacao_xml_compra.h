#pragma once
// A supplier's NF-e or a carrier's CT-e brought into a new purchase entry,
// in three phases: the file is read and checked whole (nothing written);
// then the questions are asked and the answers collected (the supplier
// registered or brought up to date in its own screen, the duplicate entry,
// each item matched to a product or related once in the relate dialog);
// last, the header, its referenced invoices, due dates and items are
// written in one transaction, so a failure or a refusal anywhere leaves no
// entry behind.
#include "parties/ucad_fornecedor.h"
#include "platform/db/database.h"
#include "purchase_invoice/busca_produto.h"
#include "purchase_invoice/documento_fiscal_xml.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct ItemImportadoXml {
    ItemDocumentoXml xml;
    int produto = 0;
    QString unidade;
    QString natureza;     // entry nature of the item's CFOP
    int numeroPedido = 0; // the company's purchase order the item names (0: none)
};

struct ReferenciaImportadaXml {
    int seq = 0; // the key's position in the file
    int serie = 0;
    int numero = 0;
};

// What the answers settled; written by GravarImportacaoXml.
struct ImportacaoXmlCompra {
    DocumentoFiscalXml documento;
    QByteArray bytes;
    int fornecedor = 0;
    QString cnpjCpfFornecedor, nomeFornecedor, planoContas;
    QString natureza;
    int transportadora = 0;
    std::optional<int> modalidadeFrete;
    std::optional<int> indicadorFormaPagamento;
    std::vector<ReferenciaImportadaXml> referencias;
    bool comItens = false;
    std::vector<ItemImportadoXml> itens;
};

// Company values the import follows.
struct EmpresaImportacaoXml {
    int empresa = 0;
    bool validaDestinatario = false; // VALIDA_DESTINATARIO_ARQUIVO_XML
    bool importaItensManual = false; // IMPORTA_ITENS_XML_MANUAL
    QString cnpj, instituicao, estado, cfopCompraInterna, cfopCompraExterna;
    // The database's other companies: a file addressed to one of them is
    // refused whatever the switch says.
    struct OutraEmpresa {
        int empresa = 0;
        QString cnpj, instituicao;
    };
    QList<OutraEmpresa> outrasEmpresas;
    static EmpresaImportacaoXml daEmpresaAtual();
};

// Phase 1: the document read and checked (reader, destination, issuer's
// CNPJ/CPF); the message of a refusal otherwise. `limpar` tells whether the
// screen is cleared after it.
struct LeituraImportacaoXml {
    std::optional<DocumentoFiscalXml> documento;
    QString mensagem;
    bool limpar = false;
};
LeituraImportacaoXml LerImportacaoXml(const QByteArray& bytes, const QString& modelo, const EmpresaImportacaoXml& e);

// The differences between a stored supplier and the file's issuer, one
// "- ...;" line each (in the order of the supplier register).
QString DiferencasFornecedorXml(const QVariantMap& fornecedor, const DadosFornecedorAutomatico& arquivo, int regime);

// The issuer as the supplier register receives it (texts upper-cased). With
// largura (the characters a FORNECEDOR column holds), a text past its column
// keeps its start and is named in `reduzidos`.
DadosFornecedorAutomatico DadosFornecedorXml(const DocumentoFiscalXml& d,
                                             const std::function<int(const QString& coluna)>& largura = {});
// What the user is told before the register opens on such values.
QString MensagemFornecedorReduzido(const DadosFornecedorAutomatico& dados);

// Phase 2 hooks; the defaults are the program's own screens.
struct RespostasImportacaoXml {
    // The supplier register on a new supplier or on a stored one; answers
    // the code stored (0: not saved).
    std::function<int(CadastroAutomatico, int, const DadosFornecedorAutomatico&)> cadastrarFornecedor;
    // True when another stored entry has the supplier's number and series
    // (the caller shows and tells it).
    std::function<bool(int fornecedor, int nota, const QString& serie)> notaDuplicada;
    // Step shown while the items are matched ("Importando item: n/N").
    std::function<void(int n, int total)> progresso;
};

// Phase 2: the questions; none when the import ends (told to the user).
// `limpar` is set when the screen is to be cleared after it.
std::optional<ImportacaoXmlCompra> ResolverImportacaoXml(const db::Database& banco, const EmpresaImportacaoXml& e,
                                                         const DocumentoFiscalXml& d, const QByteArray& bytes,
                                                         BuscaProduto& busca, const RespostasImportacaoXml& respostas,
                                                         bool& limpar);

// The due dates and values the import writes: the file's instalments, or
// one for a CT-e, 30 days after its issue, of its whole total.
std::vector<std::pair<QDate, double>> VencimentosImportacaoXml(const DocumentoFiscalXml& d);

// Phase 3: the entry written whole in one transaction (`cabecalho`: the
// header columns typed on the screen, e.g. the kind, model and receipt
// date; `numero` 0 takes the next number). Answers the number stored;
// throws (nothing stored) on any failure.
int GravarImportacaoXml(const db::Database& banco, int empresa, const ImportacaoXmlCompra& i,
                        const QVariantMap& cabecalho, int numero);
