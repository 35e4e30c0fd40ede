/*
 * Builds the support tools that reformat stored data: masks on CEP, phone and CNPJ/CPF columns,
 * the CEP table itself, and account codes wherever they are stored. Each factory returns a
 * FerramentaSuporte whose closures hold the question, the run inside a caller-supplied transaction
 * and the closing message; where message and run must share results, they do so through a
 * shared_ptr. The mask tools come from one declaration table and one routine, and the level-5 tool
 * is driven by a table of passes. tabelaReparos gathers these factories with those added by the
 * other RegistrarReparos functions, keyed by class name. RegistrarReparosSuporte publishes that
 * map, and ReparoSuporte builds a single tool from it.
 */
#include "maintenance/reparos_suporte.h"

#include "frames/formularios.h"
#include "maintenance/reparos_comum.h"
#include "maintenance/reparos_regras.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/cp1252.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "treasury/acerto_codigos.h"
#include "treasury/uso_cadastros.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace reparos {
namespace {

// ---------------------------------------------------------------------------
// Registry masks

enum class TipoMascara { Cep, Fone, CnpjCpf };

// Keeps the choice of formatter in one place, so executarMascara can treat the three kinds of
// column alike.
QString aplicarMascara(TipoMascara tipo, const QString& valor)
{
    switch (tipo) {
    case TipoMascara::Cep:
        return MascararCep(valor);
    case TipoMascara::Fone:
        return FormatarTelefone(valor);
    case TipoMascara::CnpjCpf:
        return MascararCnpjCpf(valor);
    }
    // Reached only by a value outside the three enumerators; the text then comes back unchanged,
    // so executarMascara would see no difference and write nothing.
    return valor;
}

// One mask tool as data. classe is the key in tabelaReparos, arquivo is only the label given to
// the progress display, and vazia is the text of the interruption raised when the table has no
// rows. The columns in colunas need not all exist in the database: executarMascara filters them
// first.
struct DeclaracaoMascara {
    const char* classe;
    TipoMascara tipo;
    const char* tabela;
    const char* arquivo;
    QStringList colunas;
    const char* pergunta;
    const char* vazia;
    const char* final;
};

// Every row of every company, written by company and code so that companies
// sharing a code keep their own values; NULL stays NULL.
int executarMascara(db::Transaction& tr, const DeclaracaoMascara& d, ProgressoFerramenta& p)
{
    // Counted with the same company filter as the reading query below, so that the progress total
    // matches the rows visited. The 1 = 1 gives emEmpresas a WHERE clause to extend.
    const QString tabela = u(d.tabela);
    const int total = contar(tr, QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE 1 = 1") +
                                     emEmpresas(QStringLiteral("EMPRESA")));
    // An empty registry interrupts the run with its own message, whereas a table that has rows but
    // none of the declared columns ends normally with zero changes.
    if (total == 0)
        throw InterrupcaoFerramenta(u(d.vazia));
    // Both statements below are built from this filtered list, so a database lacking, say, CELULAR
    // still has its other phone columns masked. An empty list must return early: it would leave a
    // dangling comma in the SELECT and an empty SET in the UPDATE.
    const QStringList colunas = colunasExistentes(tr, tabela, d.colunas);
    p.iniciar(u(d.arquivo), total);
    if (colunas.isEmpty())
        return 0;
    db::Query le(tr, QStringLiteral("SELECT EMPRESA, CADASTRO, NOME, ") + colunas.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE 1 = 1") + emEmpresas(QStringLiteral("EMPRESA")) +
                         QStringLiteral(" ORDER BY EMPRESA, CADASTRO"));
    // Each column gets a parameter named after it with the prefix V_, which keeps the new values
    // apart from the :EMPRESA and :CADASTRO of the WHERE. For CEP and CEP_ENTREGA the SET reads
    // "CEP = :V_CEP, CEP_ENTREGA = :V_CEP_ENTREGA".
    QStringList sets;
    for (const QString& c : colunas)
        sets << c + QStringLiteral(" = :V_") + c;
    db::Query grava(tr, QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    int alterados = 0;
    for (le.openForward(); !le.eof(); le.fetchNext()) {
        bool mudou = false;
        for (int i = 0; i < colunas.size(); ++i) {
            // Fields 0 to 2 are EMPRESA, CADASTRO and NOME, so column i of the list sits at 3 + i;
            // adding another fixed field to the SELECT means moving this offset.
            const auto campo = le.field(3 + i);
            if (campo.isNull()) {
                // The UPDATE sets every listed column, so a NULL has to be bound too, or the
                // parameter would keep the value of an earlier row. A NULL does not count as a
                // change.
                grava.setNull(QStringLiteral("V_") + colunas[i]);
                continue;
            }
            const QString atual = campo.asString();
            const QString novo = aplicarMascara(d.tipo, atual);
            // One differing column is enough to write the row; the others are then written back
            // with the value they already had. The comparison is on the exact text, so a row whose
            // values already carry the mask is skipped, and a second run does not count it.
            mudou = mudou || novo != atual;
            grava.setString(QStringLiteral("V_") + colunas[i], novo);
        }
        if (mudou) {
            antesDeAlterar();
            grava.setInt("EMPRESA", le.field(0).asInt());
            grava.setInt("CADASTRO", le.field(1).asInt());
            grava.execute();
            // Counts rows, not columns: a client with three CEPs reformatted adds one.
            ++alterados;
        }
        p.avancar(le.field(1).asString() + QStringLiteral(" - ") + le.field(2).asString());
    }
    return alterados;
}

// The entries live in a function-local static because tabelaReparos keeps references to them
// inside its factories; the vector must stay unchanged after it is built.
const std::vector<DeclaracaoMascara>& declaracoesMascara()
{
    static const std::vector<DeclaracaoMascara> d = {
        // CEP
        {"Tfrmsuporte_mascara_cep_cliente", TipoMascara::Cep, "CLIENTE", "cliente.db",
         {"CEP", "CEP_ENTREGA", "CEP_COBRANCA"}, "Desejas Formatar ( Máscara ) do CEP dos Clientes?",
         "Não existem clientes cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CEP dos Clientes executado com sucesso..."},
        {"Tfrmsuporte_mascara_cep_fornecedor", TipoMascara::Cep, "FORNECEDOR", "fornecedor.db", {"CEP"},
         "Desejas Formatar ( Máscara ) do CEP dos Fornecedores ?",
         "Não existem fornecedores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CEP dos Fornecedores executado com sucesso..."},
        {"Tfrmsuporte_mascara_cep_funcionario", TipoMascara::Cep, "FUNCIONARIO", "funcionario.db", {"CEP"},
         "Desejas Formatar ( Máscara ) do CEP dos Funcionários?",
         "Não existem funcionarios cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CEP dos Funcionarios executado com sucesso..."},
        {"Tfrmsuporte_mascara_cep_representante_compra", TipoMascara::Cep, "REPRESENTANTE_COMPRA",
         "representante_compra.db", {"CEP"}, "Desejas Formatar ( Máscara ) do CEP dos Representantes?",
         "Não existem representantes cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CEP dos Representantes executado com sucesso..."},
        {"Tfrmsuporte_mascara_cep_transportadora", TipoMascara::Cep, "TRANSPORTADORA", "transportadora.db", {"CEP"},
         "Desejas Formatar ( Máscara ) do CEP das Transportadoras ?",
         "Não existem transportadores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CEP das Transportadoras executado com sucesso..."},
        {"Tfrmsuporte_mascara_cep_vendedor", TipoMascara::Cep, "REPRESENTANTE_VENDA", "representante_venda.db",
         {"CEP"}, "Desejas Formatar ( Máscara ) do CEP dos Vendedores ?",
         "Não existem vendedores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CEP dos Vendedores executado com sucesso..."},
        // Phones
        {"Tfrmsuporte_mascara_fone_cliente", TipoMascara::Fone, "CLIENTE", "cliente.db",
         {"FONE", "FONE_02", "FAX", "CELULAR"}, "Desejas Formatar ( Máscara ) do Fone dos Clientes?",
         "Não existem clientes cadastrados no sistema. Verifique...",
         "Atualização da Máscara do Fone dos Clientes executado com sucesso..."},
        {"Tfrmsuporte_mascara_fone_fornecedor", TipoMascara::Fone, "FORNECEDOR", "fornecedor.db",
         {"FONE", "FONE_02", "FAX", "CELULAR"}, "Desejas Formatar ( Máscara ) do Fone dos Fornecedores ?",
         "Não existem fornecedores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do Fone dos Fornecedores executado com sucesso..."},
        {"Tfrmsuporte_mascara_fone_funcionario", TipoMascara::Fone, "FUNCIONARIO", "funcionario.db",
         {"FONE", "CELULAR"}, "Desejas Formatar ( Máscara ) do Fone dos Funcionários?",
         "Não existem funcionários cadastrados no sistema. Verifique...",
         "Atualização da Máscara do Fone dos Funcionários executado com sucesso..."},
        {"Tfrmsuporte_mascara_fone_representante_compra", TipoMascara::Fone, "REPRESENTANTE_COMPRA",
         "representante_compra.db", {"FONE", "FAX", "CELULAR"},
         "Desejas Formatar ( Máscara ) do Fone dos Representantes?",
         "Não existem representantes cadastrados no sistema. Verifique...",
         "Atualização da Máscara do Fone dos Representantes de Compra executado com sucesso..."},
        {"Tfrmsuporte_mascara_fone_transportadora", TipoMascara::Fone, "TRANSPORTADORA", "transportadora.db",
         {"FONE", "FAX"}, "Desejas Formatar ( Máscara ) do Fone das Transportadoras ?",
         "Não existem transportadoras cadastrados no sistema. Verifique...",
         "Atualização da Máscara do Fone das Transportadoras executado com sucesso..."},
        {"Tfrmsuporte_mascara_fone_vendedor", TipoMascara::Fone, "REPRESENTANTE_VENDA", "representante_venda.db",
         {"FONE", "FAX", "CELULAR"}, "Desejas Formatar ( Máscara ) do Fone dos Vendedores?",
         "Não existem vendedores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do Fone dos Vendedores executado com sucesso..."},
        // CNPJ / CPF
        {"Tfrmsuporte_mascara_cnpj_cliente", TipoMascara::CnpjCpf, "CLIENTE", "cliente.db", {"CNPJ_CPF"},
         "Desejas Formatar ( Máscara ) do CNPJ/CPF dos Clientes?",
         "Não existem clientes cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CNPJ/CPF dos Clientes executado com sucesso..."},
        {"Tfrmsuporte_mascara_cnpj_fornecedor", TipoMascara::CnpjCpf, "FORNECEDOR", "fornecedor.db", {"CNPJ_CPF"},
         "Desejas Formatar ( Máscara ) do CNPJ/CPF dos Fornecedores?",
         "Não existem fornecedores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CNPJ/CPF dos Fornecedores executado com sucesso..."},
        {"Tfrmsuporte_mascara_cnpj_funcionario", TipoMascara::CnpjCpf, "FUNCIONARIO", "funcionario.db", {"CPF"},
         "Desejas Formatar ( Máscara ) do CNPJ/CPF dos Funcionários?",
         "Não existem funcionários cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CPF dos Funcionários executado com sucesso..."},
        {"Tfrmsuporte_mascara_cnpj_representante_compra", TipoMascara::CnpjCpf, "REPRESENTANTE_COMPRA",
         "representante_compra.db", {"CNPJ_CPF"},
         "Desejas Formatar ( Máscara ) do CNPJ/CPF dos Representantes dos Fornecedores?",
         "Não existem representantes cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CNPJ/CPF dos Representantes dos Fornecedores executado com sucesso..."},
        {"Tfrmsuporte_mascara_cnpj_transportadora", TipoMascara::CnpjCpf, "TRANSPORTADORA", "transportadora.db",
         {"CNPJ_CPF"}, "Desejas Formatar ( Máscara ) do CNPJ/CPF das Transportadoras?",
         "Não existem transportadoras cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CNPJ/CPF das Transportadoras executado com sucesso..."},
        {"Tfrmsuporte_mascara_cnpj_vendedor", TipoMascara::CnpjCpf, "REPRESENTANTE_VENDA", "representante_venda.db",
         {"CNPJ_CPF"}, "Desejas Formatar ( Máscara ) do CNPJ/CPF dos Vendedores?",
         "Não existem Vendedores cadastrados no sistema. Verifique...",
         "Atualização da Máscara do CNPJ/CPF dos Vendedores executado com sucesso..."},
    };
    return d;
}

// Turns a declaration into a runnable tool. The declaration is copied into the run closure, so the
// tool does not depend on the lifetime of the argument.
FerramentaSuporte ferramentaMascara(const DeclaracaoMascara& d)
{
    FerramentaSuporte f;
    // The history names the menu family and the registry.
    const char* familia = d.tipo == TipoMascara::Cep ? "CEP - Código de Endereçamento Postal..."
                          : d.tipo == TipoMascara::Fone ? "Fone / Fax / Celular..."
                                                        : "CNPJ / CPF...";
    // For the first declaration this gives "Máscaras... > CEP - Código de Endereçamento Postal...
    // > CLIENTE". The table name, not the question, tells apart tools of the same family.
    f.titulo = u("Máscaras... > ") + u(familia) + QStringLiteral(" > ") + u(d.tabela);
    f.pergunta = u(d.pergunta);
    f.executar = [d](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        return executarMascara(tr, d, p);
    };
    const QString final = u(d.final);
    f.mensagem = [final](int n) { return concluido(final, n); };
    return f;
}

// The postal-code table, keyed by the code itself: a bare code whose masked
// twin exists goes; the others take the mask.
FerramentaSuporte ferramentaTabelaCep()
{
    // Separate from executarMascara because the value being masked is the row's own key: the
    // change may collide with another row, which a plain column update never has to consider. The
    // table is also read without a company filter.
    FerramentaSuporte f;
    f.titulo = f.pergunta = u("Desejas Formatar ( Máscara ) do CEP?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        const int total = contar(tr, QStringLiteral("SELECT COUNT(*) FROM CEP"));
        if (total == 0)
            throw InterrupcaoFerramenta(u("Não existem CEPs cadastrados no sistema. Verifique..."));
        p.iniciar(QStringLiteral("cep.db"), total);
        db::Query le(tr, QStringLiteral("SELECT CADASTRO, CIDADE FROM CEP ORDER BY CADASTRO"));
        le.open();
        db::Query existe(tr, QStringLiteral("SELECT COUNT(*) FROM CEP WHERE CADASTRO = :C"));
        db::Query apaga(tr, QStringLiteral("DELETE FROM CEP WHERE CADASTRO = :C"));
        db::Query troca(tr, QStringLiteral("UPDATE CEP SET CADASTRO = :NOVO WHERE CADASTRO = :C"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const QString atual = le.field(0).asString();
            const QString novo = MascararCep(atual);
            // An empty result from the formatter leaves the row alone, since an empty key would
            // replace a code that still identifies something. Codes already in their masked form
            // are passed over here as well.
            if (!novo.isEmpty() && novo != atual) {
                antesDeAlterar();
                // The lookup is repeated for each row and runs in the same transaction as the
                // writes, so it also sees keys created earlier in this loop. If two different bare
                // codes yield the same masked code, the first is renamed and the second then finds
                // a twin and is deleted.
                existe.setString("C", novo);
                existe.open();
                const bool gemeo = existe.field(0).asInt() > 0;
                existe.close();
                if (gemeo) {
                    apaga.setString("C", atual);
                    apaga.execute();
                } else {
                    troca.setString("NOVO", novo);
                    troca.setString("C", atual);
                    troca.execute();
                }
                // Deleted and renamed rows are counted together, so the number in the message is
                // not the number of codes that received a mask.
                ++alterados;
            }
            p.avancar(atual + QStringLiteral(" - ") + le.field(1).asString());
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Atualização da Máscara dos CEPs executado com sucesso..."), n); };
    return f;
}

// ---------------------------------------------------------------------------
// Chart of accounts

// Every column that holds an account code: the usage list of the chart, the
// bulk rewrite's columns and the item tables of the documents.
QList<QPair<QString, QString>> colunasPlanoContas()
{
    // The three sources overlap, so juntar adds a table and column pair only if it is not there
    // yet. Order is that of first appearance, and each column is visited once by the tools that
    // walk the list.
    QList<QPair<QString, QString>> r;
    const auto juntar = [&r](const QString& t, const QString& c) {
        if (!r.contains({t, c}))
            r.append({t, c});
    };
    for (const ReferenciaUso& ref : ReferenciasPlanoContas())
        juntar(ref.tabela, ref.coluna);
    for (const ComandoAcerto& c : ComandosAcertoPlanoContas())
        juntar(c.tabela, c.coluna);
    for (const char* t : {"IT_NOTA", "IT_ENTRADA", "IT_REQUISICAO_MATERIAL"})
        juntar(u(t), QStringLiteral("PLANO_CONTAS"));
    return r;
}

// Code comparisons as the engine makes them: trailing blanks do not count.
QString chaveCodigo(const QString& codigo)
{
    // Works on a copy and trims only at the end: "1.01  " becomes "1.01", while leading and inner
    // blanks stay and still tell codes apart. Use it for lookups and comparisons, not for the
    // value to be stored.
    QString c = codigo;
    while (c.endsWith(QLatin1Char(' ')))
        c.chop(1);
    return c;
}

using MapaCodigos = std::map<int, std::map<QString, QString>>; // company -> old (key form) -> new

// Rewrites the references of every column to the new codes, company by
// company; answers the rows changed.
int reescreverReferencias(db::Transaction& tr, const MapaCodigos& mapa,
                          const QList<QPair<QString, QString>>& colunas)
{
    // Reads the distinct company and code pairs of a column first and then issues one UPDATE per
    // pair, so a code used in 5000 rows of one company costs one statement and adds 5000 to the
    // result.
    int alterados = 0;
    for (const auto& [tabela, coluna] : colunas) {
        // Both columns are required: codes are mapped per company, and without EMPRESA a row could
        // not be matched to the right map. Tables lacking either are passed over without an error.
        if (colunasExistentes(tr, tabela, {QStringLiteral("EMPRESA"), coluna}).size() != 2)
            continue;
        db::Query valores(tr, QStringLiteral("SELECT DISTINCT EMPRESA, %2 FROM %1 WHERE %2 IS NOT NULL").arg(tabela, coluna) +
                              emEmpresas(QStringLiteral("EMPRESA")));
        valores.open();
        db::Query troca(tr, QStringLiteral("UPDATE %1 SET %2 = :NOVO WHERE EMPRESA = :EMPRESA AND %2 = :ANTIGO").arg(tabela, coluna));
        for (valores.first(); !valores.eof(); valores.next()) {
            // A company with no changed code has no entry in the map, so its references stay as
            // they are.
            const auto empresa = mapa.find(valores.field(0).asInt());
            if (empresa == mapa.end())
                continue;
            const QString antigo = valores.field(1).asString();
            // The lookup uses the trimmed key, but the comparison with the stored text is exact. A
            // value is therefore skipped only when it already equals the new code character by
            // character.
            const auto novo = empresa->second.find(chaveCodigo(antigo));
            if (novo == empresa->second.end() || novo->second == antigo)
                continue;
            antesDeAlterar();
            troca.setString("NOVO", novo->second);
            troca.setInt("EMPRESA", empresa->first);
            troca.setString("ANTIGO", antigo);
            alterados += static_cast<int>(troca.execute());
        }
    }
    return alterados;
}

// Works in two stages: it computes and checks all the new codes, then rewrites the chart and
// afterwards the references to it. The map built while checking carries the old and new codes to
// reescreverReferencias.
FerramentaSuporte ferramentaMascaraPlanoContas()
{
    FerramentaSuporte f;
    f.titulo = u("Acerto da Máscara do Plano de Contas...");
    f.pergunta = u("Desejas Realmente Fazer o Acerto da Máscara do Plano de Contas ?");
    // The run can return only one number, the accounts changed. The count of references reaches
    // the message through this shared integer, which outlives the function because both closures
    // own it.
    auto referencias = std::make_shared<int>(0);
    f.executar = [referencias](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        db::Query le(tr, QStringLiteral("SELECT EMPRESA, CADASTRO FROM PLANO_CONTAS WHERE 1 = 1") +
                             emEmpresas(QStringLiteral("EMPRESA")) + QStringLiteral(" ORDER BY EMPRESA, CADASTRO"));
        le.open();
        MapaCodigos mapa;
        // Filled in a complete pass of its own, because the check below must see every code of the
        // company, including those that come later in the order.
        std::map<int, std::set<QString>> existentes;
        for (le.first(); !le.eof(); le.next())
            existentes[le.field(0).asInt()].insert(chaveCodigo(le.field(1).asString()));
        // Every new code is checked before the first write.
        QStringList repetidos;
        std::map<int, std::set<QString>> novos;
        for (le.first(); !le.eof(); le.next()) {
            const int empresa = le.field(0).asInt();
            const QString codigo = le.field(1).asString();
            // An empty optional means the code needs no rewrite here: it is neither checked nor
            // mapped, and the writing loop below skips it by the same test.
            const auto novo = MascararCodigoPlanoContas(codigo);
            if (!novo)
                continue;
            const QString chave = chaveCodigo(*novo);
            // Two collisions are caught: the new code already exists in the company, or two old
            // codes lead to the same new one. If A and B both give C, inserting C for A succeeds,
            // inserting it for B fails, and only B is listed. Passing this check also means that
            // no new code equals an old one, so neither the order of the updates nor a later
            // lookup can rewrite a code twice.
            if (existentes[empresa].count(chave) || !novos[empresa].insert(chave).second)
                repetidos << QStringLiteral("%1: %2 -> %3").arg(empresa).arg(codigo, *novo);
            // The key is trimmed so that references differing only in trailing blanks are found;
            // the value keeps the new code exactly as it was computed. Colliding codes enter the
            // map too, but the interruption below comes before the map is used.
            mapa[empresa][chaveCodigo(codigo)] = *novo;
        }
        if (!repetidos.isEmpty())
            throw InterrupcaoFerramenta(u("Os códigos novos abaixo já existem no Plano de Contas da empresa. Nada foi alterado.\r") +
                                        repetidos.join(QStringLiteral("\r")));
        // The query result is walked a third time, now to write. The codes come from that result,
        // so each ANTIGO is the code as it was read before the updates.
        p.iniciar(QStringLiteral("PLANO_CONTAS"), le.recordCount());
        db::Query troca(tr, QStringLiteral("UPDATE PLANO_CONTAS SET CADASTRO = :NOVO WHERE EMPRESA = :EMPRESA AND CADASTRO = :ANTIGO"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const int empresa = le.field(0).asInt();
            const QString codigo = le.field(1).asString();
            if (const auto novo = MascararCodigoPlanoContas(codigo)) {
                antesDeAlterar();
                troca.setString("NOVO", *novo);
                troca.setInt("EMPRESA", empresa);
                troca.setString("ANTIGO", codigo);
                troca.execute();
                ++alterados;
            }
            p.avancar(codigo);
        }
        *referencias = reescreverReferencias(tr, mapa, colunasPlanoContas());
        return alterados;
    };
    // Reads the shared count when called, not when the tool is built, so it makes sense only after
    // the run has finished.
    f.mensagem = [referencias](int n) {
        return u("Máscara do Plano de Contas Concluído. Verifique...\r") +
               u("%1 conta(s) alterada(s); %2 referência(s) nas outras tabelas.").arg(n).arg(*referencias);
    };
    return f;
}

// The level-5 passes: table, label, report, key columns, name column and
// the party table it comes from.
struct PassoNivel5 {
    // The table to be widened. Its code column is not declared: the run takes CADASTRO for
    // PLANO_CONTAS and PLANO_CONTAS for the other tables.
    const char* tabela;
    const char* rotulo;
    const char* arquivo;
    // These columns serve as select list, sort order and WHERE of the update, so together they
    // must identify a single row. A key may be left out of the report, as CLIENTE is in RECEBER.
    QStringList chaves;      // in the order of the rows
    // Takes precedence over parte: when it is filled, the name is read from the table itself and
    // no join is made.
    const char* nome;        // the name column ("" none)
    const char* parte;       // "CLIENTE" / "FORNECEDOR": the name comes from it by this column
    QList<QPair<QString, int>> colunas; // report: title, width (negative: left-aligned)
    // Must match colunas one for one, since the widths are looked up by position. A name other
    // than "@A" and "@N" has to be one of the keys or NOME, because it is read from the query by
    // that name.
    QStringList valores;     // report: the value of each column ("@A" old, "@N" new)
};

// The passes run in this order, each producing one report. The list is static because
// RelatorioNivel5 holds a reference to its pass.
const std::vector<PassoNivel5>& passosNivel5()
{
    // Headings shared by several reports. A negative width aligns to the left, so -15 gives
    // account codes 15 positions with the blanks on the right.
    const QPair<QString, int> empresa{u("Empresa"), 7}, antigo{u("P.C. Antigo"), -15}, novo{u("P.C. Novo"), -15},
        numero{u("Número"), 6}, serie{u("Série"), 5}, seq{u("Seq"), 6};
    static const std::vector<PassoNivel5> p = {
        {"PLANO_CONTAS", "Cadastro Plano Contas", "Cadastro_Plano_Contas.txt", {"EMPRESA", "CADASTRO"}, "DESCRICAO", "",
         {empresa, {u("Cadastro Antigo"), -15}, {u("Cadastro Novo"), -15}, {u("Descrição do Plano de Contas"), -50}},
         {"EMPRESA", "@A", "@N", "NOME"}},
        {"CLIENTE", "Cadastro Cliente", "Cadastro_Cliente.txt", {"EMPRESA", "CADASTRO"}, "NOME", "",
         {empresa, {u("Cadastro"), 8}, {u("Nome do Cliente"), -70}, antigo, novo}, {"EMPRESA", "CADASTRO", "NOME", "@A", "@N"}},
        {"PRODUTO", "Cadastro Produto", "Cadastro_Produto.txt", {"EMPRESA", "CADASTRO"}, "DESCRICAO", "",
         {empresa, {u("Cadastro"), 8}, {u("Descrição do Produto"), -120}, antigo, novo},
         {"EMPRESA", "CADASTRO", "NOME", "@A", "@N"}},
        {"CONTROLE_INTERNO", "Controle Interno", "Controle_Interno.txt", {"EMPRESA", "NUMERO"}, "", "CLIENTE",
         {empresa, numero, {u("Nome do Cliente"), -70}, antigo, novo}, {"EMPRESA", "NUMERO", "NOME", "@A", "@N"}},
        {"RECEITA", "Receita", "Receita.txt", {"EMPRESA", "NUMERO"}, "", "CLIENTE",
         {empresa, numero, {u("Nome do Cliente"), -70}, antigo, novo}, {"EMPRESA", "NUMERO", "NOME", "@A", "@N"}},
        {"NOTA", "Nota Fiscal Venda", "Nota_Fiscal_Venda.txt", {"EMPRESA", "SERIE", "NUMERO"}, "", "CLIENTE",
         {empresa, serie, numero, {u("Nome do Cliente"), -70}, antigo, novo},
         {"EMPRESA", "SERIE", "NUMERO", "NOME", "@A", "@N"}},
        {"IT_NOTA", "Itens Nota Fiscal Venda", "Itens_Nota_Fiscal_Venda.txt", {"EMPRESA", "SERIE", "NUMERO", "SEQ"}, "",
         "", {empresa, serie, numero, seq, antigo, novo}, {"EMPRESA", "SERIE", "NUMERO", "SEQ", "@A", "@N"}},
        {"RECEBER", "Contas Receber", "Contas_Receber.txt", {"EMPRESA", "DOCUMENTO", "CLIENTE", "NUMERO", "SERIE", "SEQ"},
         "", "CLIENTE",
         {empresa, {u("Doc."), -4}, numero, serie, {u("Parcela"), 7}, {u("Nome do Cliente"), -70}, antigo, novo},
         {"EMPRESA", "DOCUMENTO", "NUMERO", "SERIE", "SEQ", "NOME", "@A", "@N"}},
        {"FORNECEDOR", "Cadastro Fornecedor", "Cadastro_Fornecedor.txt", {"EMPRESA", "CADASTRO"}, "NOME", "",
         {empresa, {u("Cadastro"), 8}, {u("Nome do Fornecedor"), -70}, antigo, novo},
         {"EMPRESA", "CADASTRO", "NOME", "@A", "@N"}},
        {"DESPESA", "Despesa", "Despesa.txt", {"EMPRESA", "NUMERO"}, "", "FORNECEDOR",
         {empresa, numero, {u("Nome do Fornecedor"), -70}, antigo, novo}, {"EMPRESA", "NUMERO", "NOME", "@A", "@N"}},
        {"ENTRADA", "Nota Fiscal Compra", "Nota_Fiscal_Compra.txt", {"EMPRESA", "NUMERO"}, "", "FORNECEDOR",
         {empresa, numero, {u("Nome do Fornecedor"), -70}, antigo, novo}, {"EMPRESA", "NUMERO", "NOME", "@A", "@N"}},
        {"IT_ENTRADA", "Itens Nota Fiscal Compra", "Itens_Nota_Fiscal_Compra.txt", {"EMPRESA", "NUMERO", "SEQ"}, "", "",
         {empresa, numero, seq, antigo, novo}, {"EMPRESA", "NUMERO", "SEQ", "@A", "@N"}},
        {"PAGAR", "Contas Pagar", "Contas_Pagar.txt", {"EMPRESA", "DOCUMENTO", "FORNECEDOR", "NUMERO", "SERIE", "SEQ"},
         "", "FORNECEDOR",
         {empresa, {u("Doc."), -4}, numero, {u("Série"), -5}, {u("Parcela"), 7}, {u("Nome do Fornecedor"), -70},
          antigo, novo},
         {"EMPRESA", "DOCUMENTO", "NUMERO", "SERIE", "SEQ", "NOME", "@A", "@N"}},
        {"IT_REQUISICAO_MATERIAL", "Itens Requisição Material", "Itens_Requisicao_Material.txt",
         {"EMPRESA", "NUMERO", "SEQ"}, "", "", {empresa, numero, seq, antigo, novo}, {"EMPRESA", "NUMERO", "SEQ", "@A", "@N"}},
    };
    return p;
}

// The sign of the width picks the side: "12" with width 6 becomes "    12", and with width -4
// becomes "12  ". Longer values are not cut, so they push the rest of the line to the right.
QString ajustar(const QString& valor, int largura)
{
    return largura < 0 ? valor.leftJustified(-largura, QLatin1Char(' ')) : valor.rightJustified(largura, QLatin1Char(' '));
}

// One report of the level-5 tool, in the 8-bit character set: kept in
// memory while the run may still be undone, written once it committed.
class RelatorioNivel5 {
public:
    // The heading is written at construction, so a pass without any changed row still yields a
    // readable report. The pass is kept by reference and must outlive this object.
    RelatorioNivel5(const QString& caminho, const PassoNivel5& passo) : passo_(passo), caminho_(caminho)
    {
        QStringList titulos;
        for (const auto& [titulo, largura] : passo.colunas)
            titulos << ajustar(titulo, largura);
        linha(separador());
        linha(titulos.join(QStringLiteral("  ")));
        linha(separador());
    }
    // Expects the values in the order of the pass's columns and no more of them than there are
    // columns, since each one indexes its width.
    void registrar(const QStringList& valores)
    {
        QStringList partes;
        for (int i = 0; i < valores.size(); ++i)
            partes << ajustar(valores[i], passo_.colunas[i].second);
        linha(partes.join(QStringLiteral("  ")));
    }
    // The finished text and the file it goes to.
    QPair<QString, QByteArray> fechar()
    {
        // Adds the closing lines to the text itself, so it is to be called once, after the last
        // row.
        linha(QString());
        linha(separador());
        return {caminho_, texto_};
    }

private:
    static QString separador() { return QString(244, QLatin1Char('=')); }
    // Converts line by line as the text is added, so texto_ already holds the final bytes, with
    // CRLF endings, and its size can be compared with what the file accepted.
    void linha(const QString& texto) { texto_ += os::toCp1252(texto + QStringLiteral("\r\n")); }
    const PassoNivel5& passo_;
    QString caminho_;
    QByteArray texto_;
};

// State shared by the three closures of the level-5 tool: the run fills it, aposGravar writes the
// reports and notes failures, and the message reads it all. They must run in that order.
struct ResultadoNivel5 {
    // Rows changed in columns outside the passes; they have no report and are counted apart from
    // the run's own result.
    int referencias = 0;
    // Codes of the chart that could not be widened, each with its company, listed in the final
    // message so that the user can correct them.
    QStringList naoAlterados;
    QString pasta;
    QList<QPair<QString, QByteArray>> relatorios;
    QStringList naoGravados;
};

// Runs in two parts: the tables of passosNivel5 row by row, with a report for each, and then the
// remaining account columns by distinct value, with only a count. Nothing reaches the disk during
// the run except the creation of the folder.
FerramentaSuporte ferramentaNivel5PlanoContas()
{
    FerramentaSuporte f;
    f.titulo = u("Acerto da Máscara do Plano de Contas");
    QStringList tabelas = {"- Cadastro do Plano de Contas;", "- Cadastro do Cliente;", "- Cadastro do Produto;",
                           "- Controle Interno;", "- Lançamento da Receita;", "- Nota Fiscal de Venda;",
                           "- Itens da Nota Fiscal de Venda;", "- Contas a Receber;", "- Cadastro do Fornecedor;",
                           "- Lançamento da Despesa;", "- Nota Fiscal de Compra;", "- Itens da Nota Fiscal de Compra;",
                           "- Contas a Pagar;", "- Itens da Requisição de Materiais;"};
    f.aviso = u("Essa Rotina irá Verificar se o Nivel 5 do Plano de Contas Possue o Espaço em Branco nas Segunites "
                "Tabelas:\r\r") + tabelas.join(QStringLiteral("\r"));
    f.pergunta = u("Desejas Realmente Alterar a Máscara do Plano de Contas ?");
    auto resultado = std::make_shared<ResultadoNivel5>();
    f.executar = [resultado](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        // The folder is created before any update, so a failure here interrupts the run while the
        // data is still untouched.
        resultado->pasta = PastaRelatoriosPlanoContas();
        if (!QDir().mkpath(resultado->pasta))
            throw InterrupcaoFerramenta(u("O Sistema não Conseguiu criar o Diretório ") + resultado->pasta);
        int alterados = 0;
        QList<QPair<QString, QString>> tratadas;
        for (const PassoNivel5& passo : passosNivel5()) {
            const QString tabela = u(passo.tabela);
            const QString coluna = tabela == QLatin1String("PLANO_CONTAS") ? QStringLiteral("CADASTRO")
                                                                          : QStringLiteral("PLANO_CONTAS");
            // Recorded before the column is known to exist, so the second part below skips every
            // column that has a pass, whether it was processed or absent.
            tratadas.append({tabela, coluna});
            RelatorioNivel5 relatorio(resultado->pasta + QLatin1Char('/') + u(passo.arquivo), passo);
            // A missing column still leaves a report, with headings and no rows, so the set of
            // files stays the same in every database.
            if (colunasExistentes(tr, tabela, {coluna}).isEmpty()) {
                resultado->relatorios << relatorio.fechar();
                continue;
            }
            QStringList campos;
            for (const QString& c : passo.chaves)
                campos << QStringLiteral("T.") + c;
            // A typed NULL stands in when a pass has no name source, so that the query has a NOME
            // field in every case.
            QString nome = QStringLiteral("CAST(NULL AS VARCHAR(1))"), juncao;
            if (*passo.nome)
                nome = QStringLiteral("T.") + u(passo.nome);
            else if (*passo.parte) {
                // The outer join keeps documents whose client or supplier is not found; an inner
                // join would drop them from the reading and their codes would stay unwidened. For
                // NOTA the condition ends in X.CADASTRO = T.CLIENTE.
                nome = QStringLiteral("X.NOME");
                juncao = QStringLiteral(" LEFT OUTER JOIN %1 X ON X.EMPRESA = T.EMPRESA AND X.CADASTRO = T.%1").arg(u(passo.parte));
            }
            // All the pieces go through a single arg call, which substitutes them in one step, so
            // text inserted for one marker is not searched for others. Codes of 15 characters or
            // more are left out by the query itself.
            db::Query le(tr, QStringLiteral("SELECT %1, %2 AS NOME, T.%3 AS CODIGO FROM %4 T%5 WHERE T.%3 IS NOT NULL "
                                            "AND CHAR_LENGTH(T.%3) < 15%6 ORDER BY %1")
                                 .arg(campos.join(QStringLiteral(", ")), nome, coluna, tabela, juncao,
                                      emEmpresas(QStringLiteral("T.EMPRESA"))));
            le.open();
            // For NOTA this gives "EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO". In
            // PLANO_CONTAS the key CADASTRO is also the column being changed, so the new value
            // needs its own parameter, :NOVO, while :CADASTRO carries the old one.
            QStringList condicao;
            for (const QString& c : passo.chaves)
                condicao << c + QStringLiteral(" = :") + c;
            db::Query grava(tr, QStringLiteral("UPDATE %1 SET %2 = :NOVO WHERE ").arg(tabela, coluna) +
                                    condicao.join(QStringLiteral(" AND ")));
            p.iniciar(u(passo.rotulo), le.recordCount());
            for (le.first(); !le.eof(); le.next()) {
                const QString codigo = le.field("CODIGO").asString();
                const auto novo = CompletarNivel5PlanoContas(codigo);
                if (!novo) {
                    // Only the chart's own codes are listed for correction; documents and
                    // registries holding a code that cannot be widened are passed over without a
                    // notice.
                    if (tabela == QLatin1String("PLANO_CONTAS"))
                        resultado->naoAlterados << QStringLiteral("%1: \"%2\"").arg(le.field("EMPRESA").asString(), codigo);
                    p.avancar();
                    continue;
                }
                antesDeAlterar();
                // The key values come from the row just read and are bound by name as they are,
                // without going through text. CODIGO is an alias of the query, so it does not
                // clash with the keys.
                for (const QString& c : passo.chaves)
                    grava.setValue(c, le.field(c).value());
                grava.setString("NOVO", *novo);
                grava.execute();
                ++alterados;
                QStringList valores;
                // Builds the report line from the pass: "@A" gives the code as read, "@N" the
                // widened one, and any other entry the field of that name.
                for (const QString& v : passo.valores)
                    valores << (v == QLatin1String("@A") ? codigo : v == QLatin1String("@N") ? *novo : le.field(v).asString());
                relatorio.registrar(valores);
                p.avancar();
            }
            resultado->relatorios << relatorio.fechar();
        }
        // The other columns that hold account codes are widened the same way.
        for (const auto& [tabela, coluna] : colunasPlanoContas()) {
            // What is left are columns that hold account codes but have no pass of their own,
            // provided they exist in this database.
            if (tratadas.contains({tabela, coluna}) ||
                colunasExistentes(tr, tabela, {coluna}).isEmpty())
                continue;
            // Unlike reescreverReferencias, a table without EMPRESA is still processed, because
            // widening depends on the code alone and not on a per-company map. The same filter
            // goes into the reading and the update, so both cover the same rows.
            const QString empresas = colunasExistentes(tr, tabela, {QStringLiteral("EMPRESA")}).isEmpty()
                                         ? QString()
                                         : emEmpresas(QStringLiteral("EMPRESA"));
            // One row per distinct code is enough: a code shared by three companies is read once
            // and changed by a single UPDATE. The lower limit leaves out codes shorter than
            // MinimoCodigoNivel5 before they are read.
            db::Query le(tr, QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE CHAR_LENGTH(%2) BETWEEN %3 AND 14")
                                 .arg(tabela, coluna).arg(MinimoCodigoNivel5) + empresas);
            le.open();
            // The length test is needed besides the equality: trailing blanks do not count in the
            // engine's comparison, so a code already filled to 15 characters could match the short
            // one and be rewritten and counted again.
            db::Query grava(tr, QStringLiteral("UPDATE %1 SET %2 = :NOVO WHERE %2 = :ANTIGO AND CHAR_LENGTH(%2) < 15").arg(tabela, coluna) +
                                    empresas);
            for (le.first(); !le.eof(); le.next()) {
                const QString codigo = le.field(0).asString();
                if (const auto novo = CompletarNivel5PlanoContas(codigo)) {
                    antesDeAlterar();
                    grava.setString("NOVO", *novo);
                    grava.setString("ANTIGO", codigo);
                    resultado->referencias += static_cast<int>(grava.execute());
                }
            }
        }
        return alterados;
    };
    // A run undone leaves no report listing changes that did not happen.
    f.aposGravar = [resultado] {
        // The data is already committed at this point, so a file that fails is noted for the
        // message instead of raising an error, and the remaining reports are still written.
        for (const auto& [caminho, texto] : std::as_const(resultado->relatorios)) {
            QFile arquivo(caminho);
            // All three steps are checked because QFile buffers its output: a write may accept
            // every byte and the failure, a full disk for instance, show up only on the flush.
            if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto) != texto.size()
                || !arquivo.flush())
                resultado->naoGravados << QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + arquivo.errorString();
        }
    };
    // The lists of unchanged codes and unwritten files are added only when they have entries.
    // Since the second one is filled by aposGravar, the message has to be built after it.
    f.mensagem = [resultado](int n) {
        QString m = u("Alteração da Máscara do Plano de Contas Concluída.\r\rVerifique os Arquivos TXT que foram Gerados no "
                      "Diretório:  ") +
                    QDir::toNativeSeparators(resultado->pasta) +
                    u("\r\r%1 registro(s) alterado(s); %2 em outras tabelas.").arg(n).arg(resultado->referencias);
        if (!resultado->naoAlterados.isEmpty())
            m += u("\rCódigos com menos de 12 caracteres, não alterados (acerte-os antes):\r") +
                 resultado->naoAlterados.join(QStringLiteral("\r"));
        if (!resultado->naoGravados.isEmpty())
            m += u("\rArquivos TXT não gravados:\r") + resultado->naoGravados.join(QStringLiteral("\r"));
        return m;
    };
    return f;
}

} // namespace
} // namespace reparos

// Only composes the path, a folder named Upgrade under PastaServidor; creating it is left to the
// level-5 run.
QString PastaRelatoriosPlanoContas()
{
    return QDir(PastaServidor).filePath(QStringLiteral("Upgrade"));
}

namespace reparos {
namespace {

// Built on the first call and kept for the rest of the program, so RegistrarReparosSuporte and
// ReparoSuporte work from the same map whichever is called first.
std::map<QString, FabricaFerramentaSuporte>& tabelaReparos()
{
    static std::map<QString, FabricaFerramentaSuporte> r = [] {
        std::map<QString, FabricaFerramentaSuporte> m;
        // Capturing by reference is sound here because the declarations are in a static vector; a
        // local list would leave the stored factories with dangling references.
        for (const DeclaracaoMascara& d : declaracoesMascara())
            m[u(d.classe)] = [&d] { return ferramentaMascara(d); };
        m[QStringLiteral("Tfrmsuporte_mascara_cep")] = ferramentaTabelaCep;
        m[QStringLiteral("Tfrmsuporte_mascara_plano_contas")] = ferramentaMascaraPlanoContas;
        m[QStringLiteral("Tfrmsuporte_nivel5_plano_contas")] = ferramentaNivel5PlanoContas;
        // Assigns instead of inserting, so if a class name is registered twice the later factory
        // replaces the earlier one. The calls below therefore have an order that matters when
        // names repeat.
        const auto registrar = [&m](const QString& classe, FabricaFerramentaSuporte f) { m[classe] = std::move(f); };
        RegistrarReparosDocumentos(registrar);
        RegistrarReparosClassificacao(registrar);
        RegistrarReparosReceberPeriodo(registrar);
        RegistrarReparosDocumentosEletronicos(registrar);
        RegistrarReparosEmpresas(registrar);
        RegistrarReparosParticipante(registrar);
        RegistrarReparosJuncao(registrar);
        return m;
    }();
    return r;
}

} // namespace
} // namespace reparos

// Hands over the factories, not built tools, so no tool is created until one is asked for.
void RegistrarReparosSuporte()
{
    for (const auto& [classe, fabrica] : reparos::tabelaReparos())
        RegistrarFerramentaSuporte(classe, fabrica);
}

// Looks in this map only, without needing RegistrarReparosSuporte to have run. An unknown name
// raises invalid_argument; a known one calls its factory each time, so two tools of the same class
// do not share the results of their runs when the factory creates that state, as those in this
// unit do.
FerramentaSuporte ReparoSuporte(const QString& classe)
{
    const auto it = reparos::tabelaReparos().find(classe);
    if (it == reparos::tabelaReparos().end())
        throw std::invalid_argument(("no repair named " + classe).toStdString());
    return it->second();
}
