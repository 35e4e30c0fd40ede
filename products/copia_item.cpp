#include "products/copia_item.h"

#include "products/grades_item.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QVariant>

#include <optional>

namespace {

// The stored row of (empresa, codigo): its columns and values.
QList<QPair<QString, QVariant>> linhaItemCopia(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    QList<QPair<QString, QVariant>> linha;
    if (q.isEmpty())
        return linha;
    for (int i = 0; i < q.fieldCount(); ++i)
        linha.append({q.fieldDef(i).name, q.field(i).value()});
    return linha;
}

// The column names come from the table itself, never from what was typed.
void inserirItemCopia(db::Transaction& tr, const QList<QPair<QString, QVariant>>& linha)
{
    QStringList colunas, parametros;
    for (const auto& [coluna, valor] : linha) {
        colunas << coluna;
        parametros << QLatin1Char(':') + coluna;
    }
    db::Query q(tr, QStringLiteral("INSERT INTO PRODUTO (%1) VALUES (%2)")
                        .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    for (const auto& [coluna, valor] : linha)
        q.setValue(coluna, valor);
    q.execute();
}

void definirCopia(QList<QPair<QString, QVariant>>& linha, const QString& coluna, const QVariant& valor)
{
    for (auto& [c, v] : linha)
        if (c == coluna)
            v = valor;
}

QString listaEmpresas(const QList<int>& empresas)
{
    QStringList nomes;
    for (int e : empresas)
        nomes << QString::number(e);
    return nomes.join(QStringLiteral(", "));
}

// The stored item's identity, kept by its copies; nothing when the code is free.
std::optional<QVariant> identidadeItem(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT IDENTIDADE_ITEM FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).value();
}

} // namespace

QList<EmpresaIrma> EmpresasIrmas(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, REGIME_TRIBUTARIO FROM PARSIS WHERE EMPRESA <> :EMPRESA "
                                   "AND (INATIVO IS NULL OR INATIVO <> '2') ORDER BY EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    QList<EmpresaIrma> irmas;
    for (; !q.eof(); q.next())
        irmas << EmpresaIrma{q.field(0).asInt(), q.field(1).asInt()};
    return irmas;
}

const QStringList& ColunasIpiCopiaItem()
{
    static const QStringList colunas{QStringLiteral("IPI"), QStringLiteral("TRIBUTO_IPI"), QStringLiteral("CENQ")};
    return colunas;
}

bool CopiaSemIpi(int regimeTributario)
{
    return regimeTributario == 1;
}

bool ColunaPropriaDaEmpresa(const QString& coluna)
{
    return coluna == QLatin1String("SALDO") || coluna == QLatin1String("ESTOQUE_EM_USO") ||
           coluna.startsWith(QLatin1String("COMPRA_"));
}

// A name is renamed and repeated; the identity a copy carries is neither.
CopiaNaEmpresa CopiaItemNaEmpresa(db::Transaction& tr, int empresa, int codigo, const QVariant& identidade)
{
    const std::optional<QVariant> la = identidadeItem(tr, empresa, codigo);
    if (!la)
        return CopiaNaEmpresa::Livre;
    const bool mesmo = !identidade.isNull() && !la->isNull() && la->toLongLong() == identidade.toLongLong();
    return mesmo ? CopiaNaEmpresa::Copia : CopiaNaEmpresa::OutroItem;
}

bool DuplicarItem(db::Transaction& tr, int codigo, int novoCodigo, const QStringList& vazias,
                  const QList<QPair<QString, QVariant>>& valores)
{
    QList<QPair<QString, QVariant>> linha = linhaItemCopia(tr, EmpresaAtual, codigo);
    if (linha.isEmpty())
        return false;
    definirCopia(linha, QStringLiteral("CADASTRO"), novoCodigo);
    // A duplicate is another item: it gets an identity of its own.
    definirCopia(linha, QStringLiteral("IDENTIDADE_ITEM"), QVariant());
    for (const QString& coluna : vazias)
        definirCopia(linha, coluna, QVariant());
    for (const auto& [coluna, valor] : valores)
        definirCopia(linha, coluna, valor);
    inserirItemCopia(tr, linha);
    return true;
}

ResultadoCopiaIrmas CopiarItemParaIrmas(db::Transaction& tr, int codigo, TipoItemCopia tipo)
{
    ResultadoCopiaIrmas r;
    const QList<QPair<QString, QVariant>> original = linhaItemCopia(tr, EmpresaAtual, codigo);
    if (original.isEmpty())
        return r;
    QVariant identidade;
    for (const auto& [c, v] : original)
        if (c == QLatin1String("IDENTIDADE_ITEM"))
            identidade = v;
    for (const EmpresaIrma& irma : EmpresasIrmas(tr, EmpresaAtual)) {
        if (!DireitoItemNaEmpresa(tr, irma.empresa, tipo)) {
            r.semDireito << irma.empresa;
            continue;
        }
        switch (CopiaItemNaEmpresa(tr, irma.empresa, codigo, identidade)) {
        case CopiaNaEmpresa::Copia:
            r.mantidas << irma.empresa;
            continue;
        case CopiaNaEmpresa::OutroItem:
            r.puladas << irma.empresa;
            continue;
        case CopiaNaEmpresa::Livre:
            break;
        }
        if (!DireitoItemNaEmpresa(tr, irma.empresa, tipo, UsoEmpresa::Gravacao)) {
            r.semDireito << irma.empresa;
            continue;
        }
        QList<QPair<QString, QVariant>> linha = original;
        // The new copy starts with the company's own figures at their defaults.
        linha.removeIf([](const QPair<QString, QVariant>& c) { return ColunaPropriaDaEmpresa(c.first); });
        definirCopia(linha, QStringLiteral("EMPRESA"), irma.empresa);
        if (CopiaSemIpi(irma.regimeTributario))
            for (const QString& coluna : ColunasIpiCopiaItem())
                definirCopia(linha, coluna, QVariant());
        inserirItemCopia(tr, linha);
        r.inseridas << irma.empresa;
    }
    return r;
}

ResultadoRemocaoIrmas RemoverCopiasItem(db::Transaction& tr, int codigo, TipoItemCopia tipo)
{
    ResultadoRemocaoIrmas r;
    const QVariant identidade = identidadeItem(tr, EmpresaAtual, codigo).value_or(QVariant());
    if (identidade.isNull())
        return r;
    db::Query empresas(tr, QStringLiteral("SELECT EMPRESA FROM PRODUTO WHERE CADASTRO = :CADASTRO "
                                          "AND EMPRESA <> :EMPRESA ORDER BY EMPRESA"));
    empresas.setInt(QStringLiteral("CADASTRO"), codigo);
    empresas.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    empresas.open();
    QList<int> lista;
    for (; !empresas.eof(); empresas.next())
        lista << empresas.field(0).asInt();
    for (int empresa : lista) {
        if (CopiaItemNaEmpresa(tr, empresa, codigo, identidade) != CopiaNaEmpresa::Copia)
            continue;
        if (!DireitoItemNaEmpresa(tr, empresa, tipo)) {
            r.semDireito << empresa;
            continue;
        }
        if (ItemReferenciadoNaEmpresa(tr, empresa, codigo, tipo == TipoItemCopia::Produto,
                                      tipo == TipoItemCopia::Material)) {
            r.usadas << empresa;
            continue;
        }
        if (!DireitoItemNaEmpresa(tr, empresa, tipo, UsoEmpresa::Gravacao)) {
            r.semDireito << empresa;
            continue;
        }
        db::Query apaga(tr, QStringLiteral("DELETE FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        apaga.setInt(QStringLiteral("EMPRESA"), empresa);
        apaga.setInt(QStringLiteral("CADASTRO"), codigo);
        apaga.execute();
        r.removidas << empresa;
    }
    return r;
}

QString MensagemEmpresasPuladas(int codigo, const QList<int>& empresas)
{
    return QStringLiteral("O código %1 já pertence a outro item nas empresas %2. O cadastro não foi copiado para elas.")
        .arg(codigo)
        .arg(listaEmpresas(empresas));
}

bool DireitoItemNaEmpresa(db::Transaction& tr, int empresa, TipoItemCopia tipo, UsoEmpresa uso)
{
    return PrivilegioTelaEmpresa(tr, empresa,
                                 tipo == TipoItemCopia::Material ? QStringLiteral("frmcad_materia_prima")
                                                                 : QStringLiteral("frmcad_produto"),
                                 uso);
}

QString MensagemEmpresasSemDireito(int codigo, const QList<int>& empresas)
{
    return QStringLiteral("Usuário sem Permissão de Acesso ao cadastro nas empresas %2. O item %1 não foi alterado "
                          "nelas.")
        .arg(codigo)
        .arg(listaEmpresas(empresas));
}
