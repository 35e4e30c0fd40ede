/*
 * Carries a supplier's fiscal XML from raw bytes to a stored purchase entry in three stages that
 * hand plain structures to one another. Reading parses the document and refuses a wrong recipient
 * or a bad CNPJ/CPF; resolving turns what the file names into this database's codes, asking the
 * user where nothing matches; storing writes header, references, instalments and items in one
 * transaction. The order matters, because resolving uses the masked CNPJ/CPF without looking at
 * its refusal again. The first two stages insert no entry rows, so a stop there leaves no
 * half-made entry.
 */
#include "purchase_invoice/importacao_xml_compra.h"
#include "purchase_invoice/documento_entrada.h"
#include "services/erros.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchase_invoice/conversao_cfop_entrada.h"
#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/globais.h"
#include "services/udm.h"

#include <stdexcept>

namespace importacao_xml_detalhe {

// Shared ending of the messages that stop an import.
const QString Abortada = QStringLiteral("A Importação será Abortada.");

// Lets masked and bare forms be compared or measured alike: "12.345-678" gives "12345678", and a
// text without digits gives an empty string.
QString Digitos(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// The CNPJ/CPF of the file checked and masked; the message of a refusal
// otherwise (quem: "do Fornecedor" or "da Transportadora").
struct CnpjCpfConferido {
    // Set when the check passes and left empty on a refusal, so a caller that skips recusa ends up
    // searching with an empty CNPJ/CPF.
    QString mascarado;
    // Empty means accepted; otherwise it is the complete message for the user.
    QString recusa;
};
// Picks the kind by length before checking the digits, so a refusal can name what was wrong. A
// blank text is refused as well, which is why the reading stage tests for blanks before calling.
CnpjCpfConferido ConferirCnpjCpf(const QString& bruto, bool fornecedor)
{
    const QString d = Digitos(bruto);
    const QString cpf = fornecedor ? QStringLiteral("CPF do Fornecedor") : QStringLiteral("CPF da transportadora");
    const QString ambos = fornecedor ? QStringLiteral("CNPJ/CPF do Fornecedor") : QStringLiteral("CNPJ/CPF da Transportadora");
    const QString cnpj = fornecedor ? QStringLiteral("CNPJ do Fornecedor") : QStringLiteral("CNPJ da Transportadora");
    const auto recusa = [](const QString& quem) {
        return CnpjCpfConferido{{}, quem + QStringLiteral(" Inválido no Arquivo XML. ") + Abortada};
    };
    if (d.size() == 11)
        return ValidarDigitoCpf(d) ? CnpjCpfConferido{FormatarCpf(d), {}} : recusa(cpf);
    // An alphanumeric CNPJ keeps its letters.
    const QString texto = bruto.trimmed().toUpper();
    // The length fits neither kind here, so the message names both. Past this point the kind is
    // settled and a failed check digit is reported as a CNPJ alone.
    if (texto.size() != 14)
        return recusa(ambos);
    if (!ValidarDigitoCnpj(texto))
        return recusa(cnpj);
    return {FormatarCnpj(texto), {}};
}

// Copies the current row by column name so that it outlives the query and its transaction. A null
// column becomes an invalid QVariant, which later reads as an empty text or 0.
QVariantMap Linha(db::Query& q)
{
    QVariantMap m;
    for (const QString& c : q.fieldNames())
        m.insert(c, q.field(c).isNull() ? QVariant() : q.field(c).value());
    return m;
}

// Looks the supplier up by the masked CNPJ/CPF in a short transaction of its own, so a second call
// sees what was committed after the first. Rows whose INATIVO is not '1' are passed over, and the
// left join keeps a supplier without a city, with a null state.
std::optional<QVariantMap> LerFornecedor(const db::Database& banco, int empresa, const QString& cnpjCpf)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT F.CADASTRO, F.NOME, F.FANTASIA, F.ENDERECO, F.NUMERO_ENDERECO, F.COMPLEMENTO, "
                                   "F.BAIRRO, F.CEP, F.CIDADE, F.CNPJ_CPF, F.IE_RG, F.REGIME_TRIBUTACAO, F.FONE, "
                                   "F.PLANO_CONTAS, C.ESTADO ESTADO_FORNECEDOR FROM FORNECEDOR F LEFT JOIN CIDADE C ON "
                                   "C.CADASTRO = F.CIDADE WHERE F.EMPRESA = :E AND F.CNPJ_CPF = :C AND F.INATIVO = '1' "
                                   "ORDER BY F.CADASTRO"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), cnpjCpf);
    q.open();
    std::optional<QVariantMap> r;
    // Just the first row is taken: when several suppliers share the CNPJ/CPF, the lowest CADASTRO
    // wins.
    if (!q.isEmpty())
        r = Linha(q);
    q.close();
    tr.commit();
    return r;
}

// An absent or null column gives an empty string, so comparisons need no separate null test.
QString Texto(const QVariantMap& m, const char* c) { return m.value(QString::fromLatin1(c)).toString(); }

} // namespace importacao_xml_detalhe

using namespace importacao_xml_detalhe;

// Gathers the company's switches and the other companies' CNPJs once, so that reading a file needs
// no database access of its own.
EmpresaImportacaoXml EmpresaImportacaoXml::daEmpresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    EmpresaImportacaoXml e;
    e.empresa = EmpresaAtual;
    e.validaDestinatario = p.VALIDA_DESTINATARIO_ARQUIVO_XML();
    e.importaItensManual = p.IMPORTA_ITENS_XML_MANUAL();
    e.cnpj = p.CNPJ();
    e.instituicao = p.INSTITUICAO();
    e.estado = p.ESTADO();
    e.cfopCompraInterna = p.CFOP_COMPRA_INTERNA();
    e.cfopCompraExterna = p.CFOP_COMPRA_EXTERNA();
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    tr.start();
    // Companies without a CNPJ are left out, as they could not be matched to a recipient. The
    // order by EMPRESA decides which one is named when two share a CNPJ.
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, CNPJ, INSTITUICAO FROM PARSIS WHERE EMPRESA <> :E AND "
                                   "CNPJ IS NOT NULL ORDER BY EMPRESA"));
    q.setInt(QStringLiteral("E"), e.empresa);
    q.open();
    for (; !q.eof(); q.next())
        e.outrasEmpresas << OutraEmpresa{q.field(0).asInt(), q.field(1).asString(), q.field(2).asString().trimmed()};
    tr.commit();
    return e;
}

// On a refusal mensagem is filled and documento is not assigned; on success it is the other way
// round. The refusals made after the parse also set limpar, while a file that could not be parsed
// leaves it untouched.
LeituraImportacaoXml LerImportacaoXml(const QByteArray& bytes, const QString& modelo, const EmpresaImportacaoXml& e)
{
    LeituraImportacaoXml r;
    LeituraDocumentoXml l = LerDocumentoFiscalXml(bytes, modelo);
    if (!l.valido) {
        r.mensagem = l.mensagem();
        return r;
    }
    const DocumentoFiscalXml& d = l.documento;
    const ParteDocumentoXml& parte = d.parteTomadora();
    // The recipient and the companies' CNPJs go through the same conversion before they are
    // compared, so both sides have the same form.
    const QString destino = ChaveAcesso::Caracteres(parte.cnpjCpf);
    // Fills the result being built and returns it, so each caller can leave with a single return.
    // dono is the owner shown to the user: the name in the file, or the sister company found in
    // the database.
    const auto recusarDestino = [&](const QString& dono) {
        r.mensagem = QStringLiteral("O Arquivo XML que está Sendo Importado Não foi Emitido para a Empresa ") +
                     e.instituicao + QStringLiteral("\r\rO Destinatário do Arquivo XML Pertence à ") + dono +
                     QStringLiteral("\r\r\r") + Abortada;
        r.limpar = true;
        return r;
    };
    // With the switch on, a recipient different from this company stops the import, an empty one
    // included. With it off, the loop below still refuses a file addressed to another registered
    // company, but a recipient unknown to the database passes.
    if (e.validaDestinatario && destino != ChaveAcesso::Caracteres(e.cnpj))
        return recusarDestino(parte.razaoSocial);
    // Another company of this database is the recipient: the file is its own.
    if (!destino.isEmpty() && destino != ChaveAcesso::Caracteres(e.cnpj))
        for (const EmpresaImportacaoXml::OutraEmpresa& outra : e.outrasEmpresas)
            if (ChaveAcesso::Caracteres(outra.cnpj) == destino)
                return recusarDestino(QStringLiteral("%1 ( Empresa %2 )").arg(outra.instituicao).arg(outra.empresa));
    // A blank issuer is not an error here; resolving then skips the whole supplier step and
    // storing keeps whatever supplier the screen's header has.
    if (!d.emitente.cnpjCpf.trimmed().isEmpty()) {
        const CnpjCpfConferido c = ConferirCnpjCpf(d.emitente.cnpjCpf, true);
        if (!c.recusa.isEmpty()) {
            r.mensagem = c.recusa;
            r.limpar = true;
            return r;
        }
    }
    // The carrier is optional, so a blank one passes; one that is given must be valid, because
    // resolving searches the register by its masked form.
    if (!d.transportadoraCnpjCpf.trimmed().isEmpty()) {
        const CnpjCpfConferido c = ConferirCnpjCpf(d.transportadoraCnpjCpf, false);
        if (!c.recusa.isEmpty()) {
            r.mensagem = c.recusa;
            r.limpar = true;
            return r;
        }
    }
    // Assigned last, after the checks, so a refused document does not reach the caller through
    // this field.
    r.documento = d;
    return r;
}

DadosFornecedorAutomatico DadosFornecedorXml(const DocumentoFiscalXml& d,
                                             const std::function<int(const QString& coluna)>& largura)
{
    // The texts are upper-cased here because the comparison with the register is case-sensitive;
    // otherwise "Rua A" against "RUA A" would be reported as a difference.
    const ParteDocumentoXml& p = d.emitente;
    DadosFornecedorAutomatico f;
    // Takes the masked form alone and drops the refusal, relying on the check already made when
    // the file was read.
    f.cnpjCpf = ConferirCnpjCpf(p.cnpjCpf, true).mascarado;
    f.ieRg = p.inscricaoEstadual.toUpper();
    f.nome = p.razaoSocial.toUpper();
    f.fantasia = p.nomeFantasia.toUpper();
    f.endereco = p.endereco.toUpper();
    f.numeroEndereco = p.numeroEndereco.toUpper();
    // Outside model 55 the complement is left empty rather than read from the file.
    f.complemento = d.modelo == QLatin1String("55") ? p.complemento.toUpper() : QString();
    f.bairro = p.bairro.toUpper();
    // The register keeps postal codes masked, as its field and the postal
    // code table write them; the file has the digits.
    const QString cep = Digitos(p.cep);
    // Eight digits are masked, so "12345678" becomes "12.345-678". Any other length is kept as the
    // file has it, since it cannot be split reliably.
    f.cep = cep.size() == 8 ? cep.left(2) + QLatin1Char('.') + cep.mid(2, 3) + QLatin1Char('-') + cep.mid(5)
                            : p.cep.toUpper();
    f.fone = p.fone.toUpper();
    // A city that is not a number becomes 0.
    f.cidade = p.cidade.toInt();
    // 0 matches no branch of the regime comparison, so documents outside model 55 do not report a
    // different tax regime.
    f.regime = d.modelo == QLatin1String("55") ? p.regimeTributario : 0;
    // The file allows longer texts than the register's columns hold.
    if (largura)
        for (const auto& [valor, coluna, rotulo] :
             {std::tuple{&f.nome, "NOME", "Nome do Fornecedor"}, std::tuple{&f.fantasia, "FANTASIA", "Fantasia do Fornecedor"},
              std::tuple{&f.ieRg, "IE_RG", "Inscrição Estadual do Fornecedor"},
              std::tuple{&f.endereco, "ENDERECO", "Endereço do Fornecedor"},
              std::tuple{&f.numeroEndereco, "NUMERO_ENDERECO", "Nº do Endereço do Fornecedor"},
              std::tuple{&f.complemento, "COMPLEMENTO", "Complemento do Endereço do Fornecedor"},
              std::tuple{&f.bairro, "BAIRRO", "Bairro do Fornecedor"}, std::tuple{&f.cep, "CEP", "Cep do Fornecedor"},
              std::tuple{&f.fone, "FONE", "Fone do Fornecedor"}}) {
            // A width of 0 or less is taken as no known limit and the text is left whole.
            const int n = largura(QLatin1String(coluna));
            if (n <= 0 || valor->size() <= n)
                continue;
            // The full text is recorded before the cut, so the user can see what was lost. With a
            // width of 40, a name of 45 characters is listed entire and kept as its first 40. The
            // trim after the cut drops a blank left at the new end.
            f.reduzidos << QStringLiteral("- ") + QString::fromUtf8(rotulo) + QStringLiteral(": ") + *valor;
            *valor = valor->left(n).trimmed();
        }
    return f;
}

// Worded for the moment before the save; the caller asks for it only when reduzidos has lines.
QString MensagemFornecedorReduzido(const DadosFornecedorAutomatico& dados)
{
    return QStringLiteral("Os Dados Abaixo do Arquivo XML são Maiores que os Campos do Cadastro do Fornecedor e "
                          "Foram Reduzidos. Confira-os Antes de Gravar:\r\n\n")
           + dados.reduzidos.join(QStringLiteral("\r\n"));
}

// Compares the registered row with the file's data and lists one line per difference; an empty
// result means there is nothing to ask. The file's data comes already upper-cased and cut to the
// columns, so a name that was shortened when registered does not come up as different at every
// import.
QString DiferencasFornecedorXml(const QVariantMap& s, const DadosFornecedorAutomatico& a, int regime)
{
    QString r;
    const auto linha = [&r](bool diferente, const char* texto) {
        if (diferente)
            r += QString::fromUtf8(texto) + QStringLiteral("\r\n");
    };
    linha(Texto(s, "NOME") != a.nome, "- Nome do Fornecedor;");
    linha(Texto(s, "FANTASIA") != a.fantasia, "- Fantasia do Fornecedor;");
    // Punctuation is ignored: "123.456" equals "123456". A text without digits, such as "ISENTO",
    // equals an empty one for the same reason.
    linha(Digitos(Texto(s, "IE_RG")) != Digitos(a.ieRg), "- Inscrição Estadual do Fornecedor;");
    linha(Texto(s, "ENDERECO") != a.endereco, "- Endereço do Fornecedor;");
    linha(Texto(s, "NUMERO_ENDERECO") != a.numeroEndereco, "- Nº do Endereço do Fornecedor;");
    linha(Texto(s, "COMPLEMENTO") != a.complemento, "- Complemento do Endereço do Fornecedor;");
    linha(Texto(s, "BAIRRO") != a.bairro, "- Bairro do Fornecedor;");
    linha(Texto(s, "CEP") != a.cep, "- Cep do Fornecedor;");
    // A phone missing from the file is not a difference, so the registered one is not questioned.
    // The other texts have no such exception: an empty complement in the file against a filled one
    // in the register is reported.
    linha(!a.fone.isEmpty() && Texto(s, "FONE") != a.fone, "- Fone do Fornecedor;");
    linha(s.value(QStringLiteral("CIDADE")).toInt() != a.cidade, "- Cidade do Fornecedor;");
    const QString enquadramento = Texto(s, "REGIME_TRIBUTACAO");
    // Regimes 1 and 2 expect "Simples Federal" and 3 expects "Lucro Real ou Presumido". So 3
    // against "Simples Federal" is reported, while 0 or another value reports nothing.
    linha(((regime == 1 || regime == 2) && enquadramento != QLatin1String("Simples Federal")) ||
              (regime == 3 && enquadramento != QLatin1String("Lucro Real ou Presumido")),
          "- Enquadramento Tributário do Fornecedor;");
    return r;
}

namespace {
// The supplier's purchase unit of the material as registered; empty when none.
QString unidadeCompraCadastrada(const db::Database& banco, int empresa, int produto, int fornecedor,
                                const QString& unidade)
{
    db::Transaction tr(banco);
    // The column is trimmed and upper-cased for the match, so the caller must pass the unit in
    // that form. A row whose conversion is zero, negative or null does not count, as nothing could
    // be converted with it.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 TRIM(UNIDADE) FROM PRODUTO_UNIDADE_COMPRA WHERE EMPRESA = :E AND PRODUTO = :P "
                                   "AND FORNECEDOR = :F AND UPPER(TRIM(UNIDADE)) = :U AND UNIDADE_CONVERSAO > 0"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.setInt(QStringLiteral("F"), fornecedor);
    q.setString(QStringLiteral("U"), unidade);
    q.open();
    const QString registrada = q.isEmpty() ? QString() : q.field(0).asString();
    tr.commit();
    return registrada;
}
} // namespace

// No result means the import stops. limpar becomes true when the supplier is still missing or the
// nature is refused; the other stops, such as a duplicate invoice or a cancelled item, leave it
// false.
std::optional<ImportacaoXmlCompra> ResolverImportacaoXml(const db::Database& banco, const EmpresaImportacaoXml& e,
                                                         const DocumentoFiscalXml& d, const QByteArray& bytes,
                                                         BuscaProduto& busca, const RespostasImportacaoXml& respostas,
                                                         bool& limpar)
{
    limpar = false;
    ImportacaoXmlCompra r;
    r.documento = d;
    r.bytes = bytes;
    // A handler supplied in respostas replaces the automatic registration. Its return value is not
    // used below: the register is read again to learn the outcome.
    const auto cadastrar = [&](CadastroAutomatico modo, int codigo, const DadosFornecedorAutomatico& dados) {
        return respostas.cadastrarFornecedor ? respostas.cadastrarFornecedor(modo, codigo, dados)
                                             : CadastrarFornecedorAutomatico(modo, codigo, dados);
    };

    // The issuer: registered, or brought up to date when the file differs.
    if (!d.emitente.cnpjCpf.trimmed().isEmpty()) {
        // The width comes from the FORNECEDOR column itself, so a widened column changes the cut
        // without a change here.
        const DadosFornecedorAutomatico dados = DadosFornecedorXml(d, [&banco](const QString& coluna) {
            db::Transaction tr(banco);
            return TamanhoColunaTexto(tr, QStringLiteral("FORNECEDOR"), coluna);
        });
        // Called after the user agrees and just before the save, so nobody is warned about
        // shortened data that will not be written.
        const auto avisarReduzidos = [&dados] {
            if (!dados.reduzidos.isEmpty())
                MensagemAtencao(MensagemFornecedorReduzido(dados));
        };
        std::optional<QVariantMap> f = LerFornecedor(banco, e.empresa, dados.cnpjCpf);
        if (!f) {
            if (Confirmar(QStringLiteral("O Sistema Detectou que o Fornecedor ") + dados.nome +
                          QStringLiteral("\r\rNão se Encontra Cadastrado no Sistema. Desejas Efetuar o Cadastro "
                                         "Automático do Fornecedor, conforme no Arquivo XML ?"))) {
                avisarReduzidos();
                cadastrar(CadastroAutomatico::Novo, 0, dados);
            }
        } else {
            // Declining this question is not a stop: the import goes on with the supplier as
            // registered.
            const QString diferencas = DiferencasFornecedorXml(*f, dados, dados.regime);
            if (!diferencas.isEmpty() &&
                Confirmar(QStringLiteral("O Sistema Detectou que os Dados do Cadastro do Fornecedor ") + dados.nome +
                          QStringLiteral("\rEstão Diferentes no Arquivo XML, conforme Abaixo:\r\n\n") + diferencas +
                          QStringLiteral("\rDesejas Alterar os Dados do Cadastro do Fornecedor, conforme o Arquivo XML ?"))) {
                avisarReduzidos();
                cadastrar(CadastroAutomatico::Alteracao, f->value(QStringLiteral("CADASTRO")).toInt(), dados);
            }
        }
        // Read again whatever was answered, as this is the one test of whether the supplier now
        // exists. It also picks up the name, accounts and state as they stand after the save; a
        // declined or failed registration ends in the stop below.
        f = LerFornecedor(banco, e.empresa, dados.cnpjCpf);
        if (!f) {
            MensagemAtencao(QStringLiteral("O Sistema Detectou que o Fornecedor ") + dados.nome +
                            QStringLiteral("\r\n\nNão foi Cadastrado no Sistema. ") + Abortada);
            limpar = true;
            return std::nullopt;
        }
        r.fornecedor = f->value(QStringLiteral("CADASTRO")).toInt();
        r.cnpjCpfFornecedor = Texto(*f, "CNPJ_CPF");
        r.nomeFornecedor = Texto(*f, "NOME");
        r.planoContas = Texto(*f, "PLANO_CONTAS");
        // Needs the supplier's code, so it cannot run earlier. The stop is silent here; storing
        // looks for the duplicate once more inside its transaction.
        if (respostas.notaDuplicada && respostas.notaDuplicada(r.fornecedor, d.numero, d.serie))
            return std::nullopt;
        const QString estado = Texto(*f, "ESTADO_FORNECEDOR");
        // A supplier in the company's own state takes the internal purchase code, one elsewhere
        // the external code. A supplier without a state counts as elsewhere. When the matching
        // parameter is blank nothing is assigned, and the validation below receives the nature as
        // it is.
        if (e.estado == estado && !e.cfopCompraInterna.trimmed().isEmpty())
            r.natureza = e.cfopCompraInterna.trimmed();
        else if (e.estado != estado && !e.cfopCompraExterna.trimmed().isEmpty())
            r.natureza = e.cfopCompraExterna.trimmed();
        const QString recusa = ValidarNaturezaEstado(r.natureza, r.nomeFornecedor, estado, e.estado);
        if (!recusa.isEmpty()) {
            MensagemAtencao(recusa);
            limpar = true;
            return std::nullopt;
        }
    }

    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // Referenced sales invoices of the company, by their keys; a key without
    // an invoice keeps its position unused.
    for (int n = 1; n <= d.notasReferenciadas.size(); ++n) {
        // The key is masked because IDENTIFICACAO_XML is searched, and stored by this import, in
        // that form.
        db::Query q(tr, QStringLiteral("SELECT SERIE, NUMERO FROM NOTA WHERE EMPRESA = :E AND IDENTIFICACAO_XML = :K"));
        q.setInt(QStringLiteral("E"), e.empresa);
        q.setString(QStringLiteral("K"), ChaveAcesso::Mascarada(d.notasReferenciadas.at(n - 1)));
        q.open();
        // With three keys of which the second has no invoice, positions 1 and 3 are kept, and
        // storing writes them as SEQ 1 and 3.
        if (!q.isEmpty() && q.field(1).asInt() > 0)
            r.referencias.push_back({n, q.field(0).asInt(), q.field(1).asInt()});
    }
    const bool nfe = d.modelo == QLatin1String("55");
    if (nfe) {
        if (!d.indicadorFormaPagamento.trimmed().isEmpty()) {
            // The file's code is used only if the table has it; an unknown one stays unset and is
            // stored as null.
            db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM INDICADOR_FORMA_PAGAMENTO WHERE CADASTRO = :C"));
            q.setInt(QStringLiteral("C"), d.indicadorFormaPagamento.toInt());
            q.open();
            if (!q.isEmpty())
                r.indicadorFormaPagamento = q.field(0).asInt();
        }
        // An unregistered carrier does not stop the import; its field is simply not filled from
        // the file.
        if (!d.transportadoraCnpjCpf.trimmed().isEmpty()) {
            db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM TRANSPORTADORA WHERE EMPRESA = :E AND CNPJ_CPF = :C "
                                           "ORDER BY CADASTRO"));
            q.setInt(QStringLiteral("E"), e.empresa);
            q.setString(QStringLiteral("C"), ConferirCnpjCpf(d.transportadoraCnpjCpf, false).mascarado);
            q.open();
            if (!q.isEmpty())
                r.transportadora = q.field(0).asInt();
        }
        if (!d.modalidadeFrete.trimmed().isEmpty()) {
            db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM MODALIDADE_FRETE WHERE CADASTRO = :C"));
            q.setInt(QStringLiteral("C"), d.modalidadeFrete.toInt());
            q.open();
            if (!q.isEmpty())
                r.modalidadeFrete = q.field(0).asInt();
        }
    }
    // Ends the lookups before the item dialogs, so this transaction is not held open while the
    // user decides.
    tr.commit();

    // The items, each matched to a product or related in the dialog.
    r.comItens = nfe && !e.importaItensManual;
    // For other models, or with manual item import switched on, the result carries header data
    // alone.
    if (!r.comItens)
        return r;
    const int total = static_cast<int>(d.itens.size());
    // n has no step in the loop header: it advances after an item is complete, so a continue
    // repeats the same item.
    for (int n = 1; n <= total;) {
        const ItemDocumentoXml& x = d.itens[static_cast<size_t>(n - 1)];
        if (respostas.progresso)
            respostas.progresso(n, total);
        // The search object is shared state: the item must be set before relacionarItemXml runs,
        // and the product chosen is then read from linhaAtual.
        busca.itemAtual = {x, r.fornecedor, r.nomeFornecedor};
        if (!busca.relacionarItemXml() || !busca.linhaAtual()) {
            // Abandoning the search ends the import without a further question. Otherwise the user
            // chooses between stopping and trying this item again; an item is not skipped.
            if (busca.importacaoAbandonada)
                return std::nullopt;
            if (!Confirmar(QStringLiteral("Não foi possível relacionar o produto referente ao item %1. Deseja continuar "
                                          "com a importação do arquivo XML mesmo assim?")
                               .arg(n)))
                return std::nullopt;
            continue; // the same item once more
        }
        ItemImportadoXml i;
        i.xml = x;
        i.produto = busca.linhaAtual()->cadastro;
        i.unidade = busca.linhaAtual()->unidade;
        // The file's quantity and price are in its unit: one registered as the
        // supplier's purchase unit of the material is kept, so the item save
        // converts it; any other is the user's to confirm, or the import stops.
        const QString unidadeArquivo = x.unidadeConsumo.trimmed().toUpper();
        // Example: the file says "CX" and the material is kept in "KG". If "CX" is registered for
        // this supplier it becomes the item's unit; if not, a yes means the quantity is already in
        // "KG" and that unit stays, and a no stops the import. A blank file unit is taken as the
        // material's.
        if (!unidadeArquivo.isEmpty() && unidadeArquivo != i.unidade.trimmed().toUpper()) {
            if (const QString registrada =
                    unidadeCompraCadastrada(banco, e.empresa, i.produto, r.fornecedor, unidadeArquivo);
                !registrada.isEmpty()) {
                // Uses the spelling found in the register, not the upper-cased one of the search.
                i.unidade = registrada;
            } else if (!Confirmar(QStringLiteral("O Item %1 do Arquivo XML está na Unidade %2, que não é Unidade de "
                                                 "Compra do Material %3 para este Fornecedor.\rA Quantidade %4 é "
                                                 "na Unidade do Material (%5)?")
                                      .arg(n)
                                      .arg(unidadeArquivo)
                                      .arg(i.produto)
                                      .arg(os::formatNumber(x.quantidade, 3), i.unidade.trimmed()))) {
                MensagemAtencao(QStringLiteral("Cadastre a Unidade de Compra %1 no Material %2. ")
                                    .arg(unidadeArquivo)
                                    .arg(i.produto) +
                                Abortada);
                return std::nullopt;
            }
        }
        // The file's CFOP is the supplier's; the item needs the entry-side nature, and messages of
        // the conversion go straight to the user.
        i.natureza = ConverterCfopEntrada(banco, e.empresa, x.cfop, [](const QString& m) { MensagemAtencao(m); });
        r.itens.push_back(i);
        ++n;
    }
    // Leaves the shared search without an item once the last one is resolved.
    busca.itemAtual = {};
    return r;
}

std::vector<std::pair<QDate, double>> VencimentosImportacaoXml(const DocumentoFiscalXml& d)
{
    // The file's instalments, or one in 30 days for a CT-e.
    std::vector<std::pair<QDate, double>> vencimentos;
    // A model 55 document without instalments gives an empty list, so no due dates are stored. In
    // the other branch an issue on 10 March falls due on 9 April for the full total.
    if (d.modelo == QLatin1String("55"))
        for (const VencimentoDocumentoXml& v : d.vencimentos)
            vencimentos.emplace_back(v.vencimento, os::roundMoney(v.valor));
    else
        vencimentos.emplace_back(d.emissao.addDays(30), os::roundMoney(d.totalNotaFiscal));
    return vencimentos;
}

// Stores the resolved import and returns the entry's number. A positive numeroPedido is used as
// that number; zero or less draws the next one. A failure is thrown to the caller after the
// rollback.
int GravarImportacaoXml(const db::Database& banco, int empresa, const ImportacaoXmlCompra& i,
                        const QVariantMap& cabecalho, int numeroPedido)
{
    const DocumentoFiscalXml& d = i.documento;
    const bool nfe = d.modelo == QLatin1String("55");
    // Starts from the header the screen supplies, and the inserts below replace its values with
    // the file's. Keys must be column names of ENTRADA, since they go into the SQL text as they
    // are.
    QVariantMap h = cabecalho;
    h.insert(QStringLiteral("SERIE"), d.serie);
    h.insert(QStringLiteral("NOTA"), d.numero);
    h.insert(QStringLiteral("EMISSAO"), QDateTime(d.emissao, QTime(0, 0)));
    h.insert(QStringLiteral("IDENTIFICACAO_XML"), ChaveAcesso::Mascarada(d.chaveAcesso));
    h.insert(QStringLiteral("CHAVE_ACESSO"), d.chaveAcesso.left(44));
    // A status chosen by the caller is respected; a missing or empty one becomes "Pendente".
    if (!h.contains(QStringLiteral("STATUS")) || h.value(QStringLiteral("STATUS")).toString().isEmpty())
        h.insert(QStringLiteral("STATUS"), QStringLiteral("Pendente"));
    // Without a resolved supplier the screen's own supplier fields stay as they were.
    if (i.fornecedor > 0) {
        h.insert(QStringLiteral("FORNECEDOR"), i.fornecedor);
        h.insert(QStringLiteral("CNPJ_CPF_FORNECEDOR"), i.cnpjCpfFornecedor);
        h.insert(QStringLiteral("NOME_FORNECEDOR"), i.nomeFornecedor.left(70));
        h.insert(QStringLiteral("PLANO_CONTAS"), i.planoContas);
    }
    if (!i.natureza.isEmpty())
        h.insert(QStringLiteral("NATUREZA"), i.natureza);
    if (nfe) {
        // An unknown code is written as null, replacing what the screen had. The carrier below
        // differs: when it is not found, the screen's value remains.
        h.insert(QStringLiteral("INDICADOR_FORMA_PAGAMENTO"),
                 i.indicadorFormaPagamento ? QVariant(*i.indicadorFormaPagamento) : QVariant());
        if (i.transportadora > 0)
            h.insert(QStringLiteral("TRANSPORTADORA"), i.transportadora);
        h.insert(QStringLiteral("MODALIDADE_FRETE"), i.modalidadeFrete ? QVariant(*i.modalidadeFrete) : QVariant());
        h.insert(QStringLiteral("BASE_SUBSTITUICAO"), os::roundMoney(d.baseSt));
        h.insert(QStringLiteral("VALOR_SUBSTITUICAO"), os::roundMoney(d.valorSt));
        h.insert(QStringLiteral("TOTAL_PRODUTO"), os::roundMoney(d.totalProduto));
        h.insert(QStringLiteral("VALOR_FRETE"), os::roundMoney(d.valorFrete));
        h.insert(QStringLiteral("VALOR_DESPESA"), os::roundMoney(d.valorDespesa));
        h.insert(QStringLiteral("VALOR_DESCONTO"), os::roundMoney(d.valorDesconto));
        h.insert(QStringLiteral("VALOR_IPI"), os::roundMoney(d.valorIpi));
    } else {
        // Model 55 carries its rates on the items; for other documents the single ICMS rate goes
        // on the header.
        h.insert(QStringLiteral("ALIQUOTA_ICMS"), os::roundMoney(d.aliquotaIcms));
        if (!d.cidadeInicio.isEmpty())
            h.insert(QStringLiteral("CIDADE_INICIO_CTE"), d.cidadeInicio.toInt());
        if (!d.cidadeFim.isEmpty())
            h.insert(QStringLiteral("CIDADE_FIM_CTE"), d.cidadeFim.toInt());
    }
    h.insert(QStringLiteral("BASE_ICMS"), os::roundMoney(d.baseIcms));
    h.insert(QStringLiteral("VALOR_ICMS"), os::roundMoney(d.valorIcms));
    h.insert(QStringLiteral("TOTAL"), os::roundMoney(d.totalNotaFiscal));
    h.insert(QStringLiteral("USUARIO_SISTEMA"), UsuarioAtual);

    // Captured by reference in the repeated block, so afterwards it holds the number really
    // stored, which the child rows need.
    int numero = numeroPedido;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    try {
        // The header under the number asked, or the next one (drawn again
        // when another station has just taken it).
        repeticao::repetirNaTransacao(tr, QStringLiteral("IMPORTACAO_XML_ENTRADA"), QStringLiteral("ENTRADA"), [&] {
            // The draw sits inside the repeated block so that a new attempt reads the maximum
            // afresh. A highest number of 120 gives 121, and a company without entries starts at
            // 1.
            if (numeroPedido <= 0) {
                db::Query m(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM ENTRADA WHERE EMPRESA = :E"));
                m.setInt(QStringLiteral("E"), empresa);
                m.open();
                numero = m.field(0).asInt();
            }
            // The document is looked for again where it is stored: another
            // station may have entered it since the file was read.
            if (EntradaDoDocumentoTravada(tr, empresa, i.fornecedor, d.numero, d.serie, numero) > 0)
                throw ErroRecusa(MensagemNotaJaLancada(QString::number(d.numero), d.serie, i.nomeFornecedor));
            // Set on every attempt, so a number from a failed one is overwritten.
            h.insert(QStringLiteral("EMPRESA"), empresa);
            h.insert(QStringLiteral("NUMERO"), numero);
            // Names and parameters come from one map in one order, so they pair up: NOTA and SERIE
            // give "(NOTA, SERIE, ARQUIVO_XML) VALUES (:NOTA, :SERIE, :ARQUIVO_XML)". The map must
            // not hold ARQUIVO_XML itself, or the column would be named twice.
            QStringList colunas, parametros;
            for (auto it = h.cbegin(); it != h.cend(); ++it) {
                colunas << it.key();
                parametros << QLatin1Char(':') + it.key();
            }
            db::Query ins(tr, QStringLiteral("INSERT INTO ENTRADA (%1, ARQUIVO_XML) VALUES (%2, :ARQUIVO_XML)")
                                  .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
            for (auto it = h.cbegin(); it != h.cend(); ++it)
                ins.setValue(it.key(), it.value());
            ins.setBlobText(QStringLiteral("ARQUIVO_XML"), QString::fromUtf8(i.bytes));
            ins.execute();
        });

        for (const ReferenciaImportadaXml& ref : i.referencias) {
            db::Query q(tr, QStringLiteral("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, "
                                           "SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) VALUES (:E, :N, :S, :SERIE, :NOTA)"));
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("N"), numero);
            // The position in the file, not a running count, so gaps are kept.
            q.setInt(QStringLiteral("S"), ref.seq);
            q.setInt(QStringLiteral("SERIE"), ref.serie);
            q.setInt(QStringLiteral("NOTA"), ref.numero);
            q.execute();
        }

        const std::vector<std::pair<QDate, double>> vencimentos = VencimentosImportacaoXml(d);
        // Each instalment counts its days from the date the header's saves
        // date it from again, so the file's due dates survive them.
        const QDate emissaoVencimentos = detalhes_entrada::EmissaoNovoVencimento(
            d.emissao, h.value(QStringLiteral("RECEBIMENTO")).toDate(), ParsisEmpresaAtual().USA_RECEBIMENTO_TITULO_PAGAR());
        // Each one passes the checks of a due date typed on the screen.
        for (const auto& [vencimento, valor] : vencimentos)
            if (const QString recusa = detalhes_entrada::ConferirVencimento(emissaoVencimentos, vencimento, valor);
                !recusa.isEmpty())
                throw std::runtime_error(recusa.toStdString());
        // The whole list has been checked by now; SEQ starts at 1 and follows the file's order.
        int seq = 0;
        for (const auto& [vencimento, valor] : vencimentos) {
            db::Query q(tr, QStringLiteral("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, EMISSAO, "
                                           "VENCIMENTO, VALOR) VALUES (:E, :N, :S, :D, :EM, :V, :VALOR)"));
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("N"), numero);
            q.setInt(QStringLiteral("S"), ++seq);
            // Counted from the same date stored in EMISSAO: a base of 5 June and a due date of 1
            // July give 26.
            q.setInt(QStringLiteral("D"), static_cast<int>(emissaoVencimentos.daysTo(vencimento)));
            q.setDateTime(QStringLiteral("EM"), QDateTime(emissaoVencimentos, QTime(0, 0)));
            q.setDateTime(QStringLiteral("V"), QDateTime(vencimento, QTime(0, 0)));
            q.setDouble(QStringLiteral("VALOR"), valor);
            q.execute();
        }

        const Parsis& par = ParsisEmpresaAtual();
        const itens_entrada::ParametrosItemEntrada parItens = itens_entrada::ParametrosItemEntrada::daEmpresaAtual();
        // Stays true when there are no items, so such an entry is stored with "1".
        bool baseIcmsIgual = true;
        for (size_t n = 0; n < i.itens.size(); ++n) {
            const ItemImportadoXml& it = i.itens[n];
            const ItemDocumentoXml& x = it.xml;
            // Both quantities start as the file's, in the unit named by UNIDADE. ITEM_CONFERIDO
            // "1" is the value closing reads as not yet checked, so imported items still have to
            // be confirmed.
            QVariantMap item{{"MATERIA_PRIMA", it.produto},
                             {"NATUREZA_OPERACAO", it.natureza},
                             {"UNIDADE", it.unidade},
                             {"QUANTIDADE", x.quantidade},
                             {"QUANTIDADE_COMPRA", x.quantidade},
                             {"VALOR", x.valorUnitario},
                             {"TOTAL", x.total},
                             {"DESCONTO", x.desconto},
                             {"BASE_PIS", 0.0},
                             {"VALOR_PIS", 0.0},
                             {"BASE_COFINS", 0.0},
                             {"VALOR_COFINS", 0.0},
                             {"VALOR_FRETE_RATEADO", 0.0},
                             {"VALOR_DESCONTO_RATEADO", 0.0},
                             {"ITEM_CONFERIDO", QStringLiteral("1")},
                             {"TRIBUTO_ICMS", x.tributoIcms()},
                             {"ICMS", x.aliquotaIcms},
                             {"BASE_ICMS", x.baseIcms},
                             {"VALOR_ICMS", x.valorIcms},
                             {"SUBSTITUICAO", x.aliquotaSt},
                             {"BASE_SUBSTITUICAO", x.baseSt},
                             {"VALOR_SUBSTITUICAO", x.valorSt},
                             {"BASE_ICMS_ST_RETIDO_XML", x.baseStRetido},
                             {"ALIQ_ICMS_ST_RETIDO_XML", x.aliquotaStRetido},
                             {"VALOR_ICMS_ST_RETIDO_XML", x.valorStRetido},
                             {"VALOR_ICMS_SUBSTITUTO_XML", x.valorStSubstituto},
                             {"TRIBUTO_IPI", x.tributoIpi()},
                             {"BASE_IPI", x.baseIpi},
                             {"IPI", x.aliquotaIpi},
                             {"VALOR_IPI", x.valorIpi},
                             {"INDICADOR_PERIODO_APURACAO_IPI", par.INDICADOR_PERIODO_APURACAO_IPI()},
                             {"ALIQUOTA_PIS", par.ALIQUOTA_PIS()},
                             {"ALIQUOTA_COFINS", par.ALIQUOTA_COFINS()},
                             {"PLANO_CONTAS", i.planoContas},
                             {"VALOR_DESPESA_RATEADO", x.despesa},
                             {"XPED", x.numeroPedido.left(15)},
                             {"NITEMPED", x.numeroItemPedido}};
            // With csosn set, cstIcms holds a Simples Nacional code and is stored in that column
            // too.
            if (x.csosn)
                item.insert(QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"), x.cstIcms);
            db::Query nat(tr, QStringLiteral("SELECT TRIBUTO_PIS, TRIBUTO_COFINS FROM NATUREZA_OPERACAO WHERE EMPRESA = "
                                             ":E AND CADASTRO = :C"));
            nat.setInt(QStringLiteral("E"), empresa);
            nat.setString(QStringLiteral("C"), it.natureza);
            nat.open();
            // The PIS and COFINS codes come from the company's nature and not from the file; a
            // nature not on file leaves both out of the item.
            if (!nat.isEmpty()) {
                item.insert(QStringLiteral("TRIBUTO_PIS"), nat.field(0).asString());
                item.insert(QStringLiteral("TRIBUTO_COFINS"), nat.field(1).asString());
            }
            // The supplier writes its own order numbers too: the file's order
            // is the company's only when it is this supplier's order and its
            // line (the one named, or any) has the item's material; otherwise
            // XPED/NITEMPED keep it as the supplier's reference.
            if (!x.numeroPedido.isEmpty() && Digitos(x.numeroPedido) == x.numeroPedido && x.numeroPedido.size() <= 9) {
                db::Query p(tr, QStringLiteral("SELECT P.NUMERO FROM PEDIDO_COMPRA P WHERE P.EMPRESA = :E AND "
                                               "P.NUMERO = :N AND P.FORNECEDOR = :F AND EXISTS (SELECT 1 FROM "
                                               "IT_PEDIDO_COMPRA I WHERE I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                                               "AND I.MATERIA_PRIMA = :M%1)")
                                    .arg(x.numeroItemPedido > 0 ? QStringLiteral(" AND I.SEQ = :S") : QString()));
                p.setInt(QStringLiteral("E"), empresa);
                p.setInt(QStringLiteral("N"), x.numeroPedido.toInt());
                p.setInt(QStringLiteral("F"), i.fornecedor);
                p.setInt(QStringLiteral("M"), it.produto);
                // The parameter exists in the statement only when a line is named, so it is bound
                // under the same condition.
                if (x.numeroItemPedido > 0)
                    p.setInt(QStringLiteral("S"), x.numeroItemPedido);
                p.open();
                if (!p.isEmpty())
                    item.insert(QStringLiteral("NUMERO_PEDIDO"), QString::number(p.field(0).asInt()));
            }
            // Runs in this transaction, so a refused item undoes the header and the items before
            // it.
            itens_entrada::GravarItemEntrada(tr, empresa, numero, item, parItens);
            // The first item alone decides the header's flag. With total 1000.00, discount 50.00
            // and expense 20.00 the comparison value is 970.00: an ICMS base of 970.00 stores "1",
            // one of 1067.00 stores "2". Both sides are rounded to keep floating-point residue
            // from deciding.
            if (n == 0)
                baseIcmsIgual = os::roundMoney(x.baseIcms) == os::roundMoney((x.total - x.desconto) + x.despesa);
        }
        db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET USA_IPI_BASE_ICMS = :U WHERE EMPRESA = :E AND NUMERO = :N"));
        u.setString(QStringLiteral("U"), baseIcmsIgual ? QStringLiteral("1") : QStringLiteral("2"));
        u.setInt(QStringLiteral("E"), empresa);
        u.setInt(QStringLiteral("N"), numero);
        u.execute();
        // The single commit: header, references, due dates and items become visible together.
        tr.commit();
    } catch (...) {
        // The failure may have ended the transaction already, so it is rolled back only while
        // active. The original exception goes on to the caller, who has to tell the user.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return numero;
}
