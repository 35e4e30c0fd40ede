#include "tests/support/validador_fiscal/validador_fiscal.h"

#include "tests/support/validador_fiscal/leiaute_sintegra_texto.h"

#include <set>
#include <stdexcept>

namespace validador {

namespace sintegra_validacao {

constexpr int kLargura = 126;

bool somenteDigitos(const QString& v)
{
    for (QChar c : v)
        if (!c.isDigit())
            return false;
    return true;
}

struct Linha {
    int numero = 0;
    QString texto;
    QString tipo() const { return texto.left(2); }
};

class Validacao {
public:
    explicit Validacao(const QByteArray& conteudo) : l_(LeiauteSintegra()) { ler(conteudo); }

    std::vector<Achado> executar()
    {
        if (linhas_.empty()) {
            achar(0, {}, {}, QStringLiteral("SIN-VAZIO"), QStringLiteral("arquivo vazio"));
            return achados_;
        }
        for (const Linha& l : linhas_)
            campos(l);
        ordem();
        documentos();
        totais();
        return achados_;
    }

private:
    void achar(int linha, const QString& reg, const QString& campo, const QString& regra, const QString& msg)
    {
        achados_.push_back({linha, reg, campo, regra, msg});
    }

    QString campo(const Linha& l, const char* nome) const
    {
        const auto it = l_.registros.find(l.tipo());
        if (it == l_.registros.end())
            return {};
        for (const CampoFixo& c : it->second)
            if (c.nome == QLatin1String(nome))
                return l.texto.mid(c.inicio - 1, c.tamanho);
        return {};
    }

    void ler(const QByteArray& conteudo)
    {
        int inicio = 0, numero = 0;
        while (inicio < conteudo.size()) {
            int fim = conteudo.indexOf('\n', inicio);
            const bool ultima = fim < 0;
            if (ultima)
                fim = conteudo.size();
            ++numero;
            QByteArray bruto = conteudo.mid(inicio, fim - inicio);
            inicio = fim + 1;
            if (ultima || !bruto.endsWith('\r'))
                achar(numero, {}, {}, QStringLiteral("SIN-QUEBRA"), QStringLiteral("linha não termina com CR LF"));
            if (bruto.endsWith('\r'))
                bruto.chop(1);
            // One byte per position: the count is taken on the bytes.
            if (bruto.size() != kLargura)
                achar(numero, QString::fromLatin1(bruto.left(2)), {}, QStringLiteral("SIN-LARGURA"),
                      QStringLiteral("%1 posições, o leiaute pede %2").arg(bruto.size()).arg(kLargura));
            linhas_.push_back({numero, QString::fromLatin1(bruto)});
        }
    }

    void campos(const Linha& l)
    {
        const auto it = l_.registros.find(l.tipo());
        if (it == l_.registros.end()) {
            achar(l.numero, l.tipo(), {}, QStringLiteral("SIN-REG"), QStringLiteral("tipo de registro desconhecido"));
            return;
        }
        if (l.texto.size() != kLargura)
            return; // the fields would be read at the wrong places
        for (const CampoFixo& c : it->second) {
            const QString v = l.texto.mid(c.inicio - 1, c.tamanho);
            for (QChar ch : v)
                if (ch.unicode() < 0x20) {
                    achar(l.numero, l.tipo(), c.nome, QStringLiteral("SIN-CTRL"), QStringLiteral("caractere de controle"));
                    break;
                }
            if (c.formato == QLatin1Char('N') && !somenteDigitos(v))
                achar(l.numero, l.tipo(), c.nome, QStringLiteral("SIN-NUM"), QStringLiteral("\"%1\" não é numérico").arg(v));
            else if (c.formato == QLatin1Char('D') && !QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid())
                achar(l.numero, l.tipo(), c.nome, QStringLiteral("SIN-DATA"), QStringLiteral("\"%1\" não é data AAAAMMDD").arg(v));
            if (!c.dominio.isEmpty() && !c.dominio.contains(v.trimmed()))
                achar(l.numero, l.tipo(), c.nome, QStringLiteral("SIN-DOM"), QStringLiteral("\"%1\" fora do domínio").arg(v));
        }
    }

    // 10 first, 11 second, then the types in ascending order, 90 last.
    void ordem()
    {
        if (linhas_.front().tipo() != QLatin1String("10"))
            achar(linhas_.front().numero, linhas_.front().tipo(), {}, QStringLiteral("SIN-ORDEM"),
                  QStringLiteral("o arquivo não começa pelo registro 10"));
        if (linhas_.size() < 2 || linhas_[1].tipo() != QLatin1String("11"))
            achar(linhas_.size() < 2 ? 0 : linhas_[1].numero, {}, {}, QStringLiteral("SIN-ORDEM"),
                  QStringLiteral("o registro 11 deve seguir o registro 10"));
        int anterior = -1;
        for (const Linha& l : linhas_) {
            const int posicao = l_.ordem.indexOf(l.tipo());
            if (posicao < 0)
                continue;
            if (posicao < anterior)
                achar(l.numero, l.tipo(), {}, QStringLiteral("SIN-ORDEM"), QStringLiteral("registro fora da ordem dos tipos"));
            anterior = qMax(anterior, posicao);
            if ((l.tipo() == QLatin1String("10") || l.tipo() == QLatin1String("11")) && contar(l.tipo()) != 1 &&
                &l != &linhas_.front() && &l != &linhas_[1])
                achar(l.numero, l.tipo(), {}, QStringLiteral("SIN-ORDEM"), QStringLiteral("registro repetido"));
        }
    }

    int contar(const QString& tipo) const
    {
        int n = 0;
        for (const Linha& l : linhas_)
            n += l.tipo() == tipo;
        return n;
    }

    // Dates within the period of record 10, items under a record 50 of their
    // document, a record 75 for every product of records 54 and 74.
    void documentos()
    {
        const Linha& r10 = linhas_.front();
        const QDate inicio = QDate::fromString(campo(r10, "DATA_INICIAL"), QStringLiteral("yyyyMMdd"));
        const QDate fim = QDate::fromString(campo(r10, "DATA_FINAL"), QStringLiteral("yyyyMMdd"));
        if (r10.tipo() == QLatin1String("10") && inicio.isValid() && fim.isValid() && inicio > fim)
            achar(r10.numero, r10.tipo(), QStringLiteral("DATA_FINAL"), QStringLiteral("SIN-PERIODO"),
                  QStringLiteral("data final anterior à inicial"));
        std::set<QString> documentos50, produtos75;
        for (const Linha& l : linhas_) {
            if (l.texto.size() != kLargura)
                continue;
            if (l.tipo() == QLatin1String("50"))
                documentos50.insert(campo(l, "CNPJ") + campo(l, "MODELO") + campo(l, "SERIE") + campo(l, "NUMERO"));
            else if (l.tipo() == QLatin1String("75")) {
                produtos75.insert(campo(l, "CODIGO_PRODUTO").trimmed());
                if (campo(l, "DATA_INICIAL") != campo(r10, "DATA_INICIAL") || campo(l, "DATA_FINAL") != campo(r10, "DATA_FINAL"))
                    achar(l.numero, l.tipo(), QStringLiteral("DATA_INICIAL"), QStringLiteral("SIN-PERIODO"),
                          QStringLiteral("período do registro 75 difere do registro 10"));
            }
            for (const char* nomeData : {"DATA"}) {
                const QString v = campo(l, nomeData);
                const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
                if (!v.isEmpty() && d.isValid() && inicio.isValid() && fim.isValid() && (d < inicio || d > fim))
                    achar(l.numero, l.tipo(), QStringLiteral("DATA"), QStringLiteral("SIN-PERIODO"),
                          QStringLiteral("data %1 fora do período do arquivo").arg(v));
            }
        }
        for (const Linha& l : linhas_) {
            if (l.texto.size() != kLargura)
                continue;
            if (l.tipo() == QLatin1String("54")) {
                if (!documentos50.count(campo(l, "CNPJ") + campo(l, "MODELO") + campo(l, "SERIE") + campo(l, "NUMERO")))
                    achar(l.numero, l.tipo(), QStringLiteral("NUMERO"), QStringLiteral("SIN-54"),
                          QStringLiteral("item sem registro 50 do seu documento"));
                const int item = campo(l, "NUMERO_ITEM").toInt();
                const QString produto = campo(l, "CODIGO_PRODUTO").trimmed();
                if (item >= 991) {
                    if (!produto.isEmpty())
                        achar(l.numero, l.tipo(), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("SIN-54"),
                              QStringLiteral("item %1 de frete, seguro ou despesa não leva produto").arg(item));
                } else if (item < 1) {
                    achar(l.numero, l.tipo(), QStringLiteral("NUMERO_ITEM"), QStringLiteral("SIN-54"), QStringLiteral("número do item zero"));
                } else if (produto.isEmpty()) {
                    achar(l.numero, l.tipo(), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("SIN-54"), QStringLiteral("item sem produto"));
                } else if (!produtos75.count(produto)) {
                    achar(l.numero, l.tipo(), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("SIN-75"),
                          QStringLiteral("produto %1 sem registro 75").arg(produto));
                }
            } else if (l.tipo() == QLatin1String("74") && !produtos75.count(campo(l, "CODIGO_PRODUTO").trimmed())) {
                achar(l.numero, l.tipo(), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("SIN-75"),
                      QStringLiteral("produto %1 sem registro 75").arg(campo(l, "CODIGO_PRODUTO").trimmed()));
            }
        }
    }

    // Record 90: each pair's count, "99" with every line, blanks after the
    // pairs and the number of 90 records in position 126.
    void totais()
    {
        std::vector<const Linha*> r90;
        for (const Linha& l : linhas_)
            if (l.tipo() == QLatin1String("90"))
                r90.push_back(&l);
        if (r90.empty()) {
            achar(0, QStringLiteral("90"), {}, QStringLiteral("SIN-90"), QStringLiteral("arquivo sem registro 90"));
            return;
        }
        std::map<QString, int> declarados;
        bool total99 = false;
        for (const Linha* l : r90) {
            if (l->texto.size() != kLargura)
                continue;
            if (campo(*l, "NUMERO_REGISTROS_90").toInt() != static_cast<int>(r90.size()))
                achar(l->numero, l->tipo(), QStringLiteral("NUMERO_REGISTROS_90"), QStringLiteral("SIN-90"),
                      QStringLiteral("o arquivo tem %1 registro(s) 90").arg(r90.size()));
            const QString pares = campo(*l, "TOTALIZADORES");
            int i = 0;
            for (; i + 10 <= pares.size() && !pares.mid(i, 2).trimmed().isEmpty(); i += 10) {
                const QString tipo = pares.mid(i, 2), quantidade = pares.mid(i + 2, 8);
                if (!somenteDigitos(tipo) || !somenteDigitos(quantidade)) {
                    achar(l->numero, l->tipo(), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-90"),
                          QStringLiteral("totalizador \"%1\" malformado").arg(pares.mid(i, 10)));
                    break;
                }
                if (declarados.count(tipo))
                    achar(l->numero, l->tipo(), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-90"),
                          QStringLiteral("tipo %1 totalizado duas vezes").arg(tipo));
                declarados[tipo] = quantidade.toInt();
                total99 = total99 || tipo == QLatin1String("99");
            }
            if (!pares.mid(i).trimmed().isEmpty())
                achar(l->numero, l->tipo(), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-90"),
                      QStringLiteral("texto após os totalizadores"));
        }
        if (!total99)
            achar(r90.front()->numero, QStringLiteral("90"), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-99"),
                  QStringLiteral("falta o totalizador 99"));
        else if (declarados[QStringLiteral("99")] != static_cast<int>(linhas_.size()))
            achar(r90.front()->numero, QStringLiteral("90"), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-99"),
                  QStringLiteral("99 declara %1 registros, o arquivo tem %2").arg(declarados[QStringLiteral("99")]).arg(linhas_.size()));
        std::map<QString, int> reais;
        for (const Linha& l : linhas_)
            ++reais[l.tipo()];
        for (const auto& [tipo, n] : reais) {
            if (tipo == QLatin1String("10") || tipo == QLatin1String("11") || tipo == QLatin1String("90"))
                continue;
            if (!declarados.count(tipo))
                achar(r90.front()->numero, QStringLiteral("90"), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-90"),
                      QStringLiteral("tipo %1 sem totalizador").arg(tipo));
        }
        for (const auto& [tipo, n] : declarados) {
            if (tipo == QLatin1String("99"))
                continue;
            const int real = reais.count(tipo) ? reais[tipo] : 0;
            if (n != real)
                achar(r90.front()->numero, QStringLiteral("90"), QStringLiteral("TOTALIZADORES"), QStringLiteral("SIN-90"),
                      QStringLiteral("tipo %1: %2 declarados, %3 no arquivo").arg(tipo).arg(n).arg(real));
        }
    }

    const LeiauteFixo& l_;
    std::vector<Linha> linhas_;
    std::vector<Achado> achados_;
};

} // namespace sintegra_validacao

LeiauteFixo LerLeiauteFixo(const QString& textoTsv, int largura)
{
    LeiauteFixo l;
    const QStringList linhas = textoTsv.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = linha.split(QLatin1Char('\t'));
        auto falha = [&](const QString& o) {
            throw std::runtime_error(QStringLiteral("leiaute, linha %1: %2").arg(i + 1).arg(o).toStdString());
        };
        if (c.size() != 8)
            falha(QStringLiteral("esperadas 8 colunas"));
        std::vector<CampoFixo>& campos = l.registros[c[0]];
        if (campos.empty())
            l.ordem << c[0];
        CampoFixo f;
        f.numero = c[1].toInt();
        f.nome = c[2];
        f.inicio = c[3].toInt();
        f.tamanho = c[4].toInt();
        f.formato = c[5].at(0);
        f.decimais = c[6] == QLatin1String("-") ? -1 : c[6].toInt();
        if (c[7] != QLatin1String("-"))
            f.dominio = c[7].split(QLatin1Char(';'));
        const int esperado = campos.empty() ? 1 : campos.back().inicio + campos.back().tamanho;
        if (f.numero != static_cast<int>(campos.size()) + 1 || f.inicio != esperado)
            falha(QStringLiteral("campo %1 fora de ordem ou de posição").arg(f.nome));
        if (f.formato != QLatin1Char('N') && f.formato != QLatin1Char('X') && f.formato != QLatin1Char('D'))
            falha(QStringLiteral("formato desconhecido"));
        campos.push_back(f);
    }
    for (const auto& [tipo, campos] : l.registros)
        if (campos.back().inicio + campos.back().tamanho - 1 != largura)
            throw std::runtime_error(("leiaute: o registro " + tipo + " não ocupa a linha inteira").toStdString());
    return l;
}

const LeiauteFixo& LeiauteSintegra()
{
    static const LeiauteFixo l = LerLeiauteFixo(QString::fromUtf8(TextoLeiauteSintegra()), sintegra_validacao::kLargura);
    return l;
}

QString CampoSintegra(const QString& linha, const QString& nome)
{
    const auto it = LeiauteSintegra().registros.find(linha.left(2));
    if (it != LeiauteSintegra().registros.end())
        for (const CampoFixo& c : it->second)
            if (c.nome == nome)
                return linha.mid(c.inicio - 1, c.tamanho);
    throw std::runtime_error(("campo " + nome + " fora do registro " + linha.left(2)).toStdString());
}

std::vector<Achado> ValidarSintegra(const QByteArray& conteudo)
{
    return sintegra_validacao::Validacao(conteudo).executar();
}

} // namespace validador
